#pragma once

#include "archive/Archive.h"
#include "archive/ShareQueue.h"
#include "frame/FrameOrigin.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <algorithm>
#include <vector>

// The station archive in memory, for the window's tests: Store keeps a copy
// of every record as it comes (no check for copies), or fails once told to;
// Read hands the frames over as an archive does, in time order with those
// without a time last, by range and station, numbered by their place; the
// queue holds the frames stored with `share` and a time until the test says
// the network took or refused them.
class FakeArchive : public Archive, private ShareQueue {
public:
    struct Kept {
        QString text;
        FrameOrigin origin;
        QString source;
        QString station;
        bool share = false;
        enum { Waiting, Taken, Refused } state = Waiting;
        std::vector<float> confidence;  // as the reading gave it; empty for none
    };

    QList<Kept> kept;
    // Store fails from the frame after this many are kept; -1 never.
    qsizetype failAfter = -1;
    QString failure = QStringLiteral("disk full");
    int reads = 0;

    bool Store(const FrameRecord& frame, bool share) override {
        if (failAfter >= 0 && kept.size() >= failAfter) {
            error_ = failure;
            return false;
        }
        kept.append({frame.text.toString(), frame.origin, frame.source.toString(), frame.station.toString(),
                     share && frame.origin.time.isValid(), Kept::Waiting,
                     std::vector<float>(frame.confidence.begin(), frame.confidence.end())});
        return true;
    }

    bool Read(const Query& query, FrameSink& frames) override {
        ++reads;
        QList<Kept> chosen;
        for (const Kept& k : kept) {
            const QDateTime& time = k.origin.time;
            if ((query.since || query.until) && !time.isValid()) continue;
            if (query.since && time < *query.since) continue;
            if (query.until && time > *query.until) continue;
            if (!query.station.isEmpty() && k.station != query.station) continue;
            chosen.append(k);
        }
        std::stable_sort(chosen.begin(), chosen.end(), [](const Kept& a, const Kept& b) {
            if (!a.origin.time.isValid() || !b.origin.time.isValid()) return a.origin.time.isValid();
            return a.origin.time < b.origin.time;
        });
        qint64 place = 0;
        for (const Kept& k : chosen) {
            FrameOrigin origin = k.origin;
            origin.number = ++place;
            frames.Frame({k.text, origin, k.confidence, k.source, k.station});
        }
        return true;
    }

    ShareQueue& Queue() override { return *this; }
    QString ErrorString() const override { return error_; }

    // The queue: an item's id is its place in `kept`, from 1.
    std::vector<Item> Due(const QDateTime&, int most, const QString& station) override {
        std::vector<Item> due;
        for (qsizetype i = 0; i < kept.size() && int(due.size()) < most; ++i)
            if (kept[i].share && kept[i].state == Kept::Waiting && kept[i].station == station)
                due.push_back({i + 1, kept[i].text, kept[i].origin.time, 0});
        return due;
    }
    bool Taken(qint64 id) override { return Settle(id, Kept::Taken); }
    bool Refused(qint64 id, const QString&) override { return Settle(id, Kept::Refused); }
    bool Retry(qint64, const QDateTime&, const QString&) override { return true; }
    Counts Count() override {
        Counts counts;
        for (const Kept& k : kept) {
            if (!k.share) continue;
            if (k.state == Kept::Waiting) ++counts.waiting;
            else if (k.state == Kept::Taken) ++counts.taken;
            else ++counts.refused;
        }
        return counts;
    }

private:
    bool Settle(qint64 id, decltype(Kept::state) state) {
        if (id < 1 || id > kept.size()) return false;
        kept[id - 1].state = state;
        return true;
    }

    QString error_;
};
