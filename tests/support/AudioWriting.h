#pragma once

#include <QFile>
#include <QString>

#include <cstring>
#include <sndfile.h>
#include <vector>

// Writes `interleaved` samples (full scale +-1) as an audio file of libsndfile's
// `format`; gives false when libsndfile refuses. A Broadcast WAV origination
// date ("yyyy-mm-dd") and time ("hh:mm:ss") go in when given.
inline bool WriteAudio(const QString& path, int format, int rate, int channels,
                       const std::vector<float>& interleaved, const char* bextDate = nullptr,
                       const char* bextTime = nullptr) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (file == nullptr) return false;
    if (bextDate != nullptr && bextTime != nullptr) {
        SF_BROADCAST_INFO bext{};
        std::memcpy(bext.origination_date, bextDate, sizeof bext.origination_date);
        std::memcpy(bext.origination_time, bextTime, sizeof bext.origination_time);
        sf_command(file, SFC_SET_BROADCAST_INFO, &bext, sizeof bext);
    }
    const sf_count_t frames = static_cast<sf_count_t>(interleaved.size()) / channels;
    const bool written = sf_writef_float(file, interleaved.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}
