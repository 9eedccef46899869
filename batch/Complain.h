#pragma once

#include <QString>

// What every message of zorv1-decode on standard error starts with.
inline constexpr char kComplaintPrefix[] = "zorv1-decode: ";

// Writes `message` to standard error as one line, led by kComplaintPrefix, in
// the locale's encoding. Every message of the batch decoder goes out here,
// but for the near misses of the default run, which are gathered into larger
// writes with the same prefix.
void Complain(const QString& message);
