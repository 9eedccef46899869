#pragma once

#include <QStringList>

// The texts of a row of controls (labels, line edits), in order, to compare
// a whole column of the window at once.
QStringList Texts(const auto& controls) {
    QStringList texts;
    for (const auto* control : controls) texts << control->text();
    return texts;
}
