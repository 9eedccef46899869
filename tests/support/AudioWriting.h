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

// Writes `mono` samples as a 16-bit FLAC file cut short near its end, so
// that reading it in blocks of `block` samples fails there. (libsndfile tells
// a FLAC frame cut short only to a read that got nothing before it; a read
// that got samples first just ends early.) The first such cut from the end is
// taken. Gives false when none is found.
inline bool WriteFlacFailingNearItsEnd(const QString& path, int rate, const std::vector<float>& mono,
                                       sf_count_t block) {
    if (!WriteAudio(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, rate, 1, mono)) return false;
    QFile file(path);
    std::vector<float> samples(static_cast<std::size_t>(block));
    for (qint64 cut = file.size() - 1; cut > 0; cut -= 61) {
        if (!file.resize(cut)) return false;
        SF_INFO info{};
        SNDFILE* reading = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
        if (reading == nullptr) continue;
        sf_count_t got = 0;
        while ((got = sf_readf_float(reading, samples.data(), block)) > 0) {
        }
        const bool failed = got < 0 || sf_error(reading) != SF_ERR_NO_ERROR;
        sf_close(reading);
        if (failed) return true;
    }
    return false;
}
