#pragma once

#include "output/ByteOutput.h"
#include "output/FrameOutput.h"

// An output format that writes text into a ByteOutput (CSV, JSON Lines,
// report blocks): what each piece of a live source gave goes out at once, and
// the end writes what is held.
class TextOutput : public FrameOutput {
public:
    explicit TextOutput(ByteOutput& out) : out_(out) {}

    void Piece() override { out_.Flush(); }
    QString Finish(const std::function<bool()>&) override {
        return out_.Flush() ? QString() : QStringLiteral("cannot write the output");
    }

protected:
    ByteOutput& out_;
};
