#pragma once

#include <QStringView>
#include <QVariant>
#include <string_view>
#include <vector>

// The columns of a frame's values in the archive, named and ordered as the
// batch decoder's CSV names them: each channel of the channel table (a number
// for the calibrated ones, the raw text for the stored-text ones), then each
// item of the status word (its text). SQL users and dashboards read a frame's
// values from them without this program.
namespace ArchiveColumns {

struct Column {
    std::string_view name;
    bool number;  // a calibrated number; else text
};

// Every value column, channels first.
const std::vector<Column>& Values();

// The values of `frameLine` (a normalised frame line), one per column of
// Values(): a double for a number, a QString for a text.
void Decode(QStringView frameLine, std::vector<QVariant>& values);

}  // namespace ArchiveColumns
