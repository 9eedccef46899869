#pragma once

#include <QString>
#include <QStringView>

// How far one line of typed copy is from a frame: "27/30" counts the
// characters the line keeps after normalisation (blanks out, upper case)
// against the frame's 30. Someone copying the beacon by ear sees at once a
// field left out or a character doubled. A line that cannot become a frame
// (its first characters do not spell the marker) gives an empty text, so the
// hint stays quiet over notes and noise.
QString FrameProgress(QStringView line);
