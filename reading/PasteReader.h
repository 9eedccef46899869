#pragma once

#include "frame/FrameSink.h"

#include <QStringView>

// The paste box's text into frames, one frame per line, numbered from 1.
// Lines end at LF or CR LF; a CR alone stays inside its line. With
// `editorBreaks`, the paragraph and line separators a text editor puts
// (U+2029, U+2028) end lines too.
//
// This runs on every keystroke over the whole box, so only lines whose first
// non-blank characters spell the marker are normalised at all, and an ASCII
// line (the usual frame) is normalised into one buffer kept from line to line.
class PasteReader {
public:
    static void Read(QStringView text, bool editorBreaks, FrameSink& frames);
};
