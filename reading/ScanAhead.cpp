#include "reading/ScanAhead.h"

#include "frame/FrameFormat.h"

#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr std::size_t kLength = FrameFormat::kLength;

// Frame lines side by side, each in a fixed slot: the scanner hands over
// normalised lines, which are always FrameFormat::kLength characters.
struct Batch {
    std::array<char16_t, ScanAhead::kBatchFrames * kLength> chars;
    int frames = 0;
};

// Hands each frame line the scanner finds to a function, on the scanning
// thread.
template <typename Take>
class LineTaker : public FrameSink {
public:
    explicit LineTaker(Take take) : take_(std::move(take)) {}
    void Frame(const FrameRecord& frame) override { take_(frame.text); }

private:
    Take take_;
};

}  // namespace

bool ScanAhead::Scan(QIODevice& in, FrameSink& frames) {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Batch*> free;
    std::deque<Batch*> full;
    bool finished = false;  // the scan is over and its last batch is in `full`
    // Default-initialised, not zeroed: a batch's memory is touched only once
    // frames fill it, so a small log costs no megabyte.
    const std::unique_ptr<Batch[]> batches(new Batch[kBatches]);
    for (int i = 0; i < kBatches; ++i) free.push_back(&batches[i]);

    bool read = true;
    std::thread scanning([&] {
        const auto take = [&] {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return !free.empty(); });
            Batch* batch = free.front();
            free.pop_front();
            batch->frames = 0;
            return batch;
        };
        const auto pass = [&](Batch* batch) {
            {
                const std::lock_guard lock(mutex);
                full.push_back(batch);
            }
            changed.notify_all();
        };
        Batch* batch = take();
        LineTaker toBatch([&](QStringView frameLine) {
            // A copy of constant size, which the compiler makes a few moves.
            std::memcpy(batch->chars.data() + std::size_t(batch->frames) * kLength, frameLine.utf16(),
                        kLength * sizeof(char16_t));
            if (++batch->frames == kBatchFrames) {
                pass(batch);
                batch = take();
            }
        });
        read = scanner_.Scan(in, toBatch);
        pass(batch);
        {
            const std::lock_guard lock(mutex);
            finished = true;
        }
        changed.notify_all();
    });

    // The frames are numbered here, in the order the scanner found them.
    FrameOrigin origin;
    for (;;) {
        Batch* batch = nullptr;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return !full.empty() || finished; });
            if (full.empty()) break;
            batch = full.front();
            full.pop_front();
        }
        for (int i = 0; i < batch->frames; ++i) {
            const char16_t* chars = batch->chars.data() + std::size_t(i) * kLength;
            ++origin.number;
            frames.Frame({QStringView(chars, static_cast<qsizetype>(kLength)), origin});
        }
        {
            const std::lock_guard lock(mutex);
            free.push_back(batch);
        }
        changed.notify_all();
    }
    scanning.join();
    return read;
}
