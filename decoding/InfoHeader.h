#pragma once

#include <QByteArray>
#include <QString>

// The three lines a load writes into its info file before any frame is shown:
// the title with a credit line, 52 "=" and an empty line, each ending CR LF,
// in Windows-1252.
QByteArray InfoHeader();

// Writes the header as the whole info file. Returns the reason on failure,
// an empty string on success.
QString WriteInfoHeader(const QString& infoPath);
