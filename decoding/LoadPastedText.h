#pragma once

#include "decoding/LoadResult.h"

#include <QStringView>

class Module1;

// Loads the paste box's text into the store: lines are split at CR LF only
// (a CR or LF alone stays inside its line), InfoPath becomes "zorv1_cw.info"
// in the working folder, and every line is decoded in turn. It writes no file:
// the caller starts the info file (InfoFile::WriteHeader).
LoadResult LoadPastedText(Module1& store, QStringView text);
