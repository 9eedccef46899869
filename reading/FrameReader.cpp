/*
 * Turns a FrameRule into its reader: the constructor puts a LogScanner or a FrameFinder into the
 * variant, and Read, Stop and ErrorString forward through std::visit to whichever one it holds.
 * CountLines reaches only the LogScanner. Follower builds the matching follow reader instead.
 */
#include "reading/FrameReader.h"

#include "reading/AnywhereFollowReader.h"
#include "reading/PlainFollowReader.h"

FrameReader::FrameReader(FrameRule rule) {
    switch (rule) {
    case FrameRule::Plain: reader_.emplace<LogScanner>(); break;
    case FrameRule::Anywhere: reader_.emplace<FrameFinder>(); break;
    }
}

void FrameReader::CountLines(bool on) {
    if (auto* scanner = std::get_if<LogScanner>(&reader_)) scanner->CountLines(on);
}

bool FrameReader::Read(QIODevice& in, FrameSink& frames) {
    return std::visit([&](auto& reader) { return reader.Scan(in, frames); }, reader_);
}

void FrameReader::Stop() {
    std::visit([](auto& reader) { reader.Stop(); }, reader_);
}

QString FrameReader::ErrorString() const {
    return std::visit([](const auto& reader) { return reader.ErrorString(); }, reader_);
}

std::unique_ptr<LogSink> FrameReader::Follower(FrameRule rule, FrameSink& frames,
                                               std::function<void(const QString&)> gone) {
    switch (rule) {
    case FrameRule::Plain: return std::make_unique<PlainFollowReader>(frames, std::move(gone));
    case FrameRule::Anywhere: return std::make_unique<AnywhereFollowReader>(frames, std::move(gone));
    }
    // Reached only by a FrameRule value outside both cases, such as one cast from an integer: the
    // caller then gets a null sink.
    return nullptr;
}
