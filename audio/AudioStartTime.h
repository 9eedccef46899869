#pragma once

#include <QDateTime>
#include <QString>

// When a recording started, where the file tells, so that the text decoded
// from it gets real times. Every time is taken as UTC: receivers and SDR
// programs stamp their recordings in UTC far more often than not, and the log
// states UTC.
namespace AudioStartTime {

// The origination date and time of a Broadcast WAV `bext` chunk:
// "yyyy-mm-dd" (any of '-', '_', ':', ' ', '.' between the numbers) and
// "hh:mm:ss" (the same separators). Invalid when either is missing or no real
// date and time.
QDateTime FromBroadcastInfo(const char (&date)[10], const char (&time)[8]);

// The time in the name SDR programs give their recordings (the folder is not
// looked at):
//   gqrx      gqrx_YYYYMMDD_HHMMSS_<freq>.wav
//   SDR#      SDRSharp_YYYYMMDD_HHMMSSZ_<freq>Hz_AF.wav
// Invalid for any other name.
QDateTime FromFileName(const QString& path);

}  // namespace AudioStartTime
