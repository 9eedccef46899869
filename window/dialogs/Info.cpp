#include "window/dialogs/Info.h"

#include "window/mainwindow/Twips.h"
#include "window/mainwindow/WindowFonts.h"

#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPixmap>

namespace {

const QColor kBackground(224, 224, 224);

// The main window's regular font, the dialog's base font.
QFont BaseFont() { return WindowFonts::Regular(); }

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    label->setFont(BaseFont());
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Looks like a link but is plain text: clicking it does nothing.
void MakeLinkLook(QLabel* label) {
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    SetTextColour(label, QColor(0, 0, 255));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
}

}  // namespace

Info::Info()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    Q_INIT_RESOURCE(pictures);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Info"));
    setWindowTitle(QStringLiteral("Info"));
    setWindowIcon(QIcon(QStringLiteral(":/info/info-icon.png")));
    resize(TwipsRect(0, 0, 6405, 2670).size());
    setFont(BaseFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);

    // No layout: the controls keep their places and sizes when the window is
    // resized, with empty background around them.
    Label1 = MakeLabel(this, "Label1", QStringLiteral("ZORV-I CW Telemetry Decoder"),
                       TwipsRect(120, 120, 4575, 375));
    Label1->setFont(WindowFonts::Title());
    SetTextColour(Label1, QColor(0, 0, 128));

    Label3 =
        MakeLabel(this, "Label3", QStringLiteral("2026 zorv1-cw developers"), TwipsRect(120, 600, 2775, 255));

    Label8 = MakeLabel(this, "Label8", QStringLiteral("N0CALL"), TwipsRect(120, 960, 735, 255));
    QFont callFont = Label8->font();
    callFont.setBold(true);
    Label8->setFont(callFont);
    SetTextColour(Label8, QColor(0, 0, 0));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(TwipsRect(120, 1320, 3135, 615));
    Label2 = MakeLabel(Frame1, "Label2", QString(), TwipsRect(120, 240, 2895, 255));
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    Label6 = MakeLabel(this, "Label6", QStringLiteral("Homepage:"), TwipsRect(120, 2040, 855, 255));
    Label4 = MakeLabel(this, "Label4", QStringLiteral("zorv1-cw.invalid"), TwipsRect(1080, 2040, 1815, 255));
    MakeLinkLook(Label4);
    Label7 = MakeLabel(this, "Label7", QStringLiteral("e-mail:"), TwipsRect(120, 2280, 615, 255));
    Label5 = MakeLabel(this, "Label5", QStringLiteral("n0call@zorv1-cw.invalid"),
                       TwipsRect(1080, 2280, 1815, 255));
    MakeLinkLook(Label5);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(TwipsRect(3360, 120, 3000, 2415));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap(QStringLiteral(":/info/info-picture.png")));  // natural size

    Load();
}

void Info::Load() {
    // The version is the project's own (CMake's project version), so the dialog
    // and the build never disagree.
    Label2->setText(QStringLiteral("Version ") + QStringLiteral(ZORV_VERSION) + QStringLiteral("    (") +
                    QStringLiteral("20 May 2009") + QStringLiteral(")"));
}

void Info::keyPressEvent(QKeyEvent* event) {
    // The box takes no input, so Escape loses nothing; any other key goes on
    // as it would.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
