/*
 * Writes each complaint to standard error as one prefixed line.
 */
#include "batch/Complain.h"

#include <cstdio>

void Complain(const QString& message) {
    std::fprintf(stderr, "%s%s\n", kComplaintPrefix, message.toLocal8Bit().constData());
}
