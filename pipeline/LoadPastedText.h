#pragma once

#include "frame/FrameSink.h"
#include "pipeline/LoadResult.h"

#include <QStringView>

class Module1;

// Loads the paste box's text into the store: lines are split at CR LF only
// (a CR or LF alone stays inside its line), InfoPath becomes "zorv1_cw.info"
// in the working folder, and every line is decoded in turn. It writes no file:
// the caller starts the info file (InfoFile::WriteHeader). With `keep`, every
// frame is handed to it too.
LoadResult LoadPastedText(Module1& store, QStringView text, FrameSink* keep = nullptr);

// The paste box's raw text as its editor keeps it: a paragraph separator
// (U+2029) or line separator (U+2028) ends a line as CR LF does, the breaks a
// typed or pasted line end stands for. The same load as LoadPastedText of the
// text with each of them made CR LF, without building that text.
LoadResult LoadPastedEditorText(Module1& store, QStringView text, FrameSink* keep = nullptr);
