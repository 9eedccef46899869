/*
 * Checks the hint label that PasteProgress lays over a plain-text editor. While it is switched on,
 * the label shows the caret line's count out of 30 and sits level with the caret. It hides over a
 * line it does not count, and whenever it is switched off. Each test builds a shown 400 by 200
 * editor with its PasteProgress, then moves the caret or types and reads the label.
 */
#include "window/mainwindow/PasteProgress.h"

#include "tests/support/QtPrinters.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

class PasteProgressTest : public testing::Test {
protected:
    void SetUp() override {
        editor.resize(400, 200);
        editor.show();
        // A widget counts as visible only once its window is shown, so the isVisible and caret
        // geometry checks below need the exposed window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    // Puts the caret at the end of the given zero-based block; the hint follows the caret, so each
    // test moves it this way.
    void PutCaretOnLine(int line) {
        QTextCursor cursor(editor.document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::EndOfBlock);
        editor.setTextCursor(cursor);
    }

    QPlainTextEdit editor;
    // Declared after the editor because it takes the editor's address, and members are built in
    // declaration order.
    PasteProgress progress{&editor};
};

// The hint follows the caret from line to line, sits on the caret's line, and
// is silent over a line that cannot become a frame.
TEST_F(PasteProgressTest, ShowsTheCaretLinesDistanceFromAFrame) {
    progress.SetOn(true);
    editor.setPlainText(
        "de K1ABC\nZORV 9C 1A 2B 3C 4D 0E05 8001 10 20 7F\nZORV 9C 1A 2B 3C 4D 0E05 8001 10 20 7F 80");

    PutCaretOnLine(1);
    ASSERT_TRUE(progress.Label()->isVisible());
    // Only non-blank characters are counted: 4 + 2 + 8 + 4 + 4 + 6 = 28 on this line, and the next
    // line's extra "80" makes 30.
    EXPECT_EQ(progress.Label()->text(), "28/30");
    const QRect caret = editor.cursorRect();
    // The label overlaps the caret's line vertically and ends inside the viewport's width.
    EXPECT_LE(progress.Label()->geometry().top(), caret.bottom());
    EXPECT_GE(progress.Label()->geometry().bottom(), caret.top());
    EXPECT_LE(progress.Label()->geometry().right(), editor.viewport()->width());

    PutCaretOnLine(2);
    EXPECT_EQ(progress.Label()->text(), "30/30");
    PutCaretOnLine(0);
    EXPECT_FALSE(progress.Label()->isVisible());
}

TEST_F(PasteProgressTest, CountsAsTheOperatorTypes) {
    progress.SetOn(true);
    editor.setFocus();
    // Nine keystrokes give 7 because the two blanks are not counted, and lower-case letters count
    // as the upper case above does.
    QTest::keyClicks(&editor, "zorv 9c 1");
    EXPECT_EQ(progress.Label()->text(), "7/30");
    QTest::keyClicks(&editor, "a");
    EXPECT_EQ(progress.Label()->text(), "8/30");
}

// Off (the default) it never shows, and the box's text is its own.
TEST_F(PasteProgressTest, StaysHiddenWhileOff) {
    editor.setPlainText("ZORV 9C");
    PutCaretOnLine(0);
    // Off by default, so nothing shows even with the caret on a counted line; switching on shows
    // it without moving the caret.
    EXPECT_FALSE(progress.Label()->isVisible());
    progress.SetOn(true);
    EXPECT_TRUE(progress.Label()->isVisible());
    progress.SetOn(false);
    EXPECT_FALSE(progress.Label()->isVisible());
    // Showing and hiding the hint never changes the editor's text.
    EXPECT_EQ(editor.toPlainText(), "ZORV 9C");
}

}  // namespace
