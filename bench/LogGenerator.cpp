/*
 * Builds deterministic benchmark log text from one xorshift32 state. Every noise line and frame
 * line draws from that state, so the text depends on the seed and on the order of the calls.
 * Append mixes about one frame line in ten among noise lines, and WriteFile writes Append's output
 * in blocks of at least 1 MiB.
 */
#include "bench/LogGenerator.h"

#include <cstdio>

namespace {
const char kNoise[] = "eeettt 5nn tu cq de zorv1 k qsb ar sk ?? 73 qrm vvv ii de dl1abc pse agn";
const char kUpperNoise[] = "EEETTT 5NN TU CQ DE ZORV1 K QSB AR SK ?? 73 QRM VVV II DE DL1ABC PSE AGN";
static_assert(sizeof kNoise == sizeof kUpperNoise);
const char kLowerHex[] = "0123456789abcdef";
const char kUpperHex[] = "0123456789ABCDEF";
}  // namespace

// A seed of 0 stays 0 under these shifts, so the sequence needs a non-zero seed.
std::uint32_t LogGenerator::Next() {
    // xorshift32: fast and good enough for test data.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

void LogGenerator::AppendNoise(std::string& out) {
    // The length runs from 5 to 70, and the start may be anywhere in the text; the index wraps
    // around past the end.
    const std::size_t length = 5 + Next() % 66;
    const std::size_t start = Next() % (sizeof kNoise - 1);
    const char* noise = noise_ == Noise::Upper ? kUpperNoise : kNoise;
    for (std::size_t i = 0; i < length; ++i) out += noise[(start + i) % (sizeof kNoise - 1)];
    out += "\r\n";
}

void LogGenerator::AppendFrame(std::string& out) {
    // As CW decoders print it: upper case with blanks between the groups, one
    // frame in eight in lower case.
    static const int kGroups[] = {2, 2, 2, 2, 2, 4, 4, 2, 2, 2, 2};
    // One draw in eight picks lower case, both for the prefix and for the hex digits.
    const char* digits = Next() % 8 == 0 ? kLowerHex : kUpperHex;
    out += digits == kLowerHex ? "zorv" : "ZORV";
    for (const int width : kGroups) {
        out += ' ';
        for (int i = 0; i < width; ++i) out += digits[Next() % 16];
    }
    out += "\r\n";
}

void LogGenerator::Append(std::string& out, std::size_t bytes) {
    while (out.size() < bytes) {
        if (Next() % 10 == 0) AppendFrame(out);
        else AppendNoise(out);
    }
}

bool LogGenerator::WriteFile(const std::string& path, std::uint64_t bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::string block;
    bool ok = true;
    // Whole blocks are counted, so the file is at least bytes long and may run past it by up to
    // one block.
    for (std::uint64_t written = 0; ok && written < bytes; written += block.size()) {
        block.clear();
        Append(block, 1 << 20);
        ok = std::fwrite(block.data(), 1, block.size(), file) == block.size();
    }
    return std::fclose(file) == 0 && ok;
}
