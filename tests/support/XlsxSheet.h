#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

// The first worksheet of an .xlsx file as the file holds it, read back with
// the unzip program rather than trusted from the writer: every cell with its
// type attribute ("" for a number, "inlineStr" or "s" for text), its style
// index and its text (the <v> value, or the inline string).
struct XlsxCell {
    QString type;
    QString style;
    QString text;
};

class XlsxSheet {
public:
    explicit XlsxSheet(const QString& path) {
        const QByteArray xml = Unzip(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement()) continue;
            if (reader.name() == u"row") {
                rows_.emplace_back();
            } else if (reader.name() == u"c" && !rows_.empty()) {
                column_ = Column(reader.attributes().value(QLatin1String("r")).toString());
                const QXmlStreamAttributes attributes = reader.attributes();
                rows_.back()[column_] = XlsxCell{attributes.value(QLatin1String("t")).toString(),
                                                 attributes.value(QLatin1String("s")).toString(), QString()};
            } else if ((reader.name() == u"v" || reader.name() == u"t") && !rows_.empty()) {
                rows_.back()[column_].text = reader.readElementText();
            }
        }
        valid_ = !xml.isEmpty() && !reader.hasError();
        styles_ = Unzip(path, QStringLiteral("xl/styles.xml"));
    }

    bool Valid() const { return valid_; }
    std::size_t RowCount() const { return rows_.size(); }
    // The cells of a row (0 is the header) by 0-based column; a missing one is empty.
    const std::map<int, XlsxCell>& Row(std::size_t row) const { return rows_.at(row); }
    QStringList Header() const {
        QStringList names;
        for (const auto& [column, cell] : rows_.at(0)) names << cell.text;
        return names;
    }
    // The number format code of style index `style` ("yyyy-mm-dd hh:mm:ss"),
    // looked up through xl/styles.xml; "" for a built-in or unknown one.
    QString NumberFormat(const QString& style) const {
        QXmlStreamReader reader(styles_);
        std::map<QString, QString> codes;  // numFmtId -> formatCode
        std::vector<QString> cellFormats;  // numFmtId of each cellXfs entry
        bool inCellFormats = false;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isEndElement() && reader.name() == u"cellXfs") inCellFormats = false;
            if (!reader.isStartElement()) continue;
            const auto attributes = reader.attributes();
            if (reader.name() == u"numFmt")
                codes[attributes.value(QLatin1String("numFmtId")).toString()] =
                    attributes.value(QLatin1String("formatCode")).toString();
            if (reader.name() == u"cellXfs") inCellFormats = true;
            if (reader.name() == u"xf" && inCellFormats)
                cellFormats.push_back(attributes.value(QLatin1String("numFmtId")).toString());
        }
        const std::size_t index = style.toUInt();
        return index < cellFormats.size() && codes.count(cellFormats[index]) ? codes[cellFormats[index]]
                                                                             : QString();
    }

private:
    static QByteArray Unzip(const QString& zip, const QString& member) {
        QProcess unzip;
        unzip.start(QStringLiteral(ZORV_UNZIP), {QStringLiteral("-p"), zip, member});
        if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0) return {};
        return unzip.readAllStandardOutput();
    }
    // "AB12" -> 27.
    static int Column(const QString& reference) {
        int column = 0;
        for (const QChar c : reference) {
            if (!c.isUpper()) break;
            column = column * 26 + (c.unicode() - u'A' + 1);
        }
        return column - 1;
    }

    std::vector<std::map<int, XlsxCell>> rows_;
    QByteArray styles_;
    int column_ = 0;
    bool valid_ = false;
};

// Checks `sheet` cell by cell against `csv`, the batch decoder's CSV of the
// same frames (no field of which is quoted): the same header, a text cell
// with the same text for each raw or status text, a number cell for each
// number, and no cell for an empty field. A number cell holds, bit for bit,
// the CSV's double taken to the 16 significant digits the spreadsheet
// library writes: the CSV's double itself wherever 16 digits give it back,
// the nearest 16-digit number where it needs 17.
inline void ExpectSheetMatchesCsv(const XlsxSheet& sheet, const QByteArray& csv) {
    static const std::set<QString> kNumbers = {"line",       "frame",      "s_meter_v",  "battery_v",
                                               "battery_ma", "bus33_v",    "solar_v",    "sun_threshold",
                                               "sun_status", "temp_eps_c", "temp_comm_c"};
    const QList<QByteArray> lines = csv.trimmed().split('\n');
    ASSERT_EQ(sheet.RowCount(), static_cast<std::size_t>(lines.size()));
    const QStringList names = QString::fromUtf8(lines[0]).split(u',');
    EXPECT_EQ(sheet.Header(), names);
    for (qsizetype r = 1; r < lines.size(); ++r) {
        const QStringList fields = QString::fromUtf8(lines[r]).split(u',');
        ASSERT_EQ(fields.size(), names.size()) << "row " << r;
        const std::map<int, XlsxCell>& row = sheet.Row(static_cast<std::size_t>(r));
        for (int c = 0; c < static_cast<int>(names.size()); ++c) {
            const auto cell = row.find(c);
            const std::string where = "row " + std::to_string(r) + " " + names[c].toStdString();
            if (fields[c].isEmpty()) {
                EXPECT_EQ(cell, row.end()) << where;
                continue;
            }
            ASSERT_NE(cell, row.end()) << where;
            if (kNumbers.count(names[c])) {
                EXPECT_TRUE(cell->second.type.isEmpty() || cell->second.type == u"n") << where;
                bool number = false;
                const double written = cell->second.text.toDouble(&number);
                EXPECT_TRUE(number) << where << ": " << cell->second.text.toStdString();
                // Qt's conversions are correctly rounded and ignore the locale.
                const double expected = QByteArray::number(fields[c].toDouble(), 'g', 16).toDouble();
                EXPECT_EQ(std::bit_cast<std::uint64_t>(written), std::bit_cast<std::uint64_t>(expected))
                    << where << ": " << cell->second.text.toStdString() << " for " << fields[c].toStdString();
            } else if (names[c] != u"time_utc") {
                EXPECT_TRUE(cell->second.type == u"inlineStr" || cell->second.type == u"s") << where;
                EXPECT_EQ(cell->second.text, fields[c]) << where;
            }
        }
    }
}
