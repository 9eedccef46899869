#pragma once

#include "output/ByteOutput.h"
#include "output/FrameOutput.h"

#include <QString>
#include <memory>
#include <span>
#include <string_view>

// The output formats both programs write, one row each: the batch decoder
// takes its switches from here (--csv, --json, --report, --xlsx OUT), and the
// window's Export frames... offers the rows that name a description. A new
// format is one FrameOutput and one row.
struct OutputFormat {
    // The batch decoder's switch without its "--".
    std::string_view name;
    // How the window's save dialog names the format; empty: not offered there.
    std::string_view description;
    // The usual suffix of a file of this format.
    std::string_view suffix;
    // Its objects name the frame's line, so the plain rule must count lines.
    bool needsLines;
    // Writes onto a stream (standard output); null: the format is a file of
    // its own, which the switch names (--xlsx OUT).
    std::unique_ptr<FrameOutput> (*toStream)(ByteOutput& out, const FrameOutput::Choice& choice);
    // Writes the file at `path`, which only a successful Finish replaces.
    std::unique_ptr<FrameOutput> (*toFile)(const QString& path, const FrameOutput::Choice& choice);
};

// Every row.
std::span<const OutputFormat> OutputFormats();
// The row named `name`, or null.
const OutputFormat* FindOutputFormat(std::string_view name);
