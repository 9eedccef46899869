// zorv-make-audio: writes a generated recording of the beacon (CwKeyer,
// BeaconPass) to a WAV file, for trying the audio decoder by hand and for the
// speed and memory measurements. The frames keyed are printed, one a line.
//
//   zorv-make-audio [--seed 1] [--frames 5 | --seconds S] [--wpm 20] [--pitch 700]
//                   [--drift 0] [--uneven 0] [--snr DB] [--fade DB] [--rate 8000]
//                   [--fading none|sine|random|rayleigh] [--fade-hz 0.2] [--fade-depth 10] [--fade-period 8]
//                   [--triangle HZ_PER_S] [--reverse 4] [--s-curve HZ] [--s-curve-seconds 30]
//                   [--s-curve-middle 90] [--second-offset 150] [--second-db 0] [--second-wpm 18]
//                   [--second-text TEXT] OUT.wav
//
// Without --snr there is no noise. --fade DB is a sine fade of DB every 8 s,
// as --fading sine --fade-depth DB is. The conditions of a pass are
// zorv-cw-snr's (CwConditions), one file each:
//
//   zorv-make-audio --snr 0 --fading rayleigh --fade-hz 0.2 /tmp/rayleigh.wav
//   zorv-make-audio --snr -4 --fading sine --fade-depth 10 /tmp/sine.wav
//   zorv-make-audio --snr 0 --triangle 50 --reverse 4 /tmp/triangle.wav
//   zorv-make-audio --snr 0 --second-offset 150 --second-db -3 /tmp/second.wav
//
// An existing OUT is never written over: the file is written under a temporary
// name beside it and linked into place only when complete, and the link fails
// if OUT has appeared meanwhile.
#include "bench/CwConditions.h"
#include "testkit/BeaconPass.h"
#include "testkit/CwKeyer.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: zorv-make-audio [--seed N] [--frames N | --seconds S] [--wpm W] [--pitch HZ]\n"
                 "                       [--drift HZ_PER_S] [--uneven U] [--snr DB] [--fade DB] [--rate HZ]\n"
                 "%s"
                 "                       OUT.wav\n",
                 CwConditions::Usage("                       ").c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    CwKeyer::Settings settings;
    CwConditions conditions;
    int frames = 5;
    double seconds = 0;
    const char* out = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        if (name[0] != '-' && !out && i + 1 == argc) {
            out = name;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        std::string error;
        if (conditions.Take(name, argv[++i], error)) {
            if (error.empty()) continue;
            std::fprintf(stderr, "zorv-make-audio: %s\n", error.c_str());
            return 2;
        }
        const double value = std::strtod(argv[i], nullptr);
        if (!std::strcmp(name, "--seed")) settings.seed = static_cast<std::uint64_t>(value);
        else if (!std::strcmp(name, "--frames")) frames = static_cast<int>(value);
        else if (!std::strcmp(name, "--seconds")) seconds = value;
        else if (!std::strcmp(name, "--wpm")) settings.wpm = value;
        else if (!std::strcmp(name, "--pitch")) settings.pitchHz = value;
        else if (!std::strcmp(name, "--drift")) settings.driftHzPerSecond = value;
        else if (!std::strcmp(name, "--uneven")) settings.unevenness = value;
        else if (!std::strcmp(name, "--snr")) settings.snrDb = value;
        else if (!std::strcmp(name, "--fade")) settings.fadeDepthDb = value;
        else if (!std::strcmp(name, "--rate")) settings.sampleRate = static_cast<int>(value);
        else return Usage();
    }
    if (!out || settings.sampleRate < 8000 || settings.sampleRate > 192000 || settings.wpm <= 0 ||
        frames < 0 || seconds < 0)
        return Usage();
    conditions.Apply(settings);
    // A receiver's audio sits well below full scale: the tone's level is set
    // so that tone and noise together come to about -20 dBFS, as a sound card
    // recording with sensible gain would, instead of noise past full scale.
    if (std::isfinite(settings.snrDb)) {
        const double noisePerSignal = settings.sampleRate / 5000.0 / std::pow(10.0, settings.snrDb / 10);
        settings.amplitude = std::min(settings.amplitude, std::sqrt(2 * 0.01 / (1 + noisePerSignal)));
    }
    if (access(out, F_OK) == 0) {
        std::fprintf(stderr, "zorv-make-audio: %s exists; not written over\n", out);
        return 1;
    }
    std::string temporary = std::string(out) + ".partial-XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        std::perror(out);
        return 1;
    }
    // mkstemp makes the file private; give it the mode any new file gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    SF_INFO info{};
    info.samplerate = settings.sampleRate;
    info.channels = 1;
    // Float samples keep the noise's shape at any level.
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!file) {
        std::fprintf(stderr, "zorv-make-audio: %s\n", sf_strerror(nullptr));
        unlink(temporary.c_str());
        return 1;
    }
    // Frames are queued one at a time as the keyer drains, so that memory
    // stays flat for a recording of any length.
    CwKeyer keyer(settings);
    BeaconPass pass(settings.seed);
    keyer.Pause(1.0);
    const auto total = static_cast<long long>(std::llround(seconds * settings.sampleRate));
    long long written = 0;
    int keyed = 0;
    std::vector<float> block(8192);
    bool failed = false;
    for (;;) {
        if (keyer.Done()) {
            if (seconds > 0 ? written >= total : keyed == frames) break;
            std::printf("%s\n", pass.KeyNext(keyer).c_str());
            ++keyed;
        }
        std::size_t count = keyer.Render(block.data(), block.size());
        if (seconds > 0)
            count =
                static_cast<std::size_t>(std::min<long long>(static_cast<long long>(count), total - written));
        if (sf_writef_float(file, block.data(), static_cast<sf_count_t>(count)) !=
            static_cast<sf_count_t>(count)) {
            failed = true;
            break;
        }
        written += static_cast<long long>(count);
        if (seconds > 0 && written >= total) break;
    }
    if (sf_close(file) != 0 || failed) {
        std::fprintf(stderr, "zorv-make-audio: writing %s failed\n", temporary.c_str());
        unlink(temporary.c_str());
        return 1;
    }
    // link() fails rather than replace a file that appeared meanwhile.
    if (link(temporary.c_str(), out) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        std::fprintf(stderr, "zorv-make-audio: %s: %s\n", out, std::strerror(error));
        return 1;
    }
    unlink(temporary.c_str());
    return 0;
}
