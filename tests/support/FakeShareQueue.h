#pragma once

#include "archive/ShareQueue.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <map>
#include <vector>

// A ShareQueue in memory, standing for the archive's: what the forwarder did
// to each frame stays readable, and a new forwarder over the same object sees
// the queue as a restarted program would see the archive's.
class FakeShareQueue : public ShareQueue {
public:
    enum class State { Waiting, Taken, Refused };
    struct Entry {
        Item item;
        State state = State::Waiting;
        QDateTime next;  // invalid: due at once
        QString answer;  // Refused
        QString why;     // the last Retry
        int finals = 0;  // calls of Taken and Refused: more than 1 is a frame sent after its end
    };

    qint64 Add(const QString& frameText, const QDateTime& timeUtc) {
        const qint64 id = static_cast<qint64>(entries.size()) + 1;
        entries[id].item = Item{id, frameText, timeUtc, 0};
        return id;
    }

    // Every station's frames: the fake keeps no stations.
    std::vector<Item> Due(const QDateTime& now, int most, const QString&) override {
        ++dueCalls;
        std::vector<Item> due;
        for (const auto& [id, entry] : entries)
            if (entry.state == State::Waiting && (!entry.next.isValid() || entry.next <= now))
                due.push_back(entry.item);
        std::stable_sort(due.begin(), due.end(),
                         [](const Item& a, const Item& b) { return a.timeUtc < b.timeUtc; });
        if (due.size() > static_cast<std::size_t>(most)) due.resize(most);
        return due;
    }
    bool Taken(qint64 id) override { return Final(id, State::Taken, {}); }
    bool Refused(qint64 id, const QString& answer) override { return Final(id, State::Refused, answer); }
    bool Retry(qint64 id, const QDateTime& next, const QString& why) override {
        if (failWrites) return false;
        Entry& entry = entries.at(id);
        entry.next = next;
        entry.why = why;
        ++entry.item.attempts;
        return true;
    }
    Counts Count() override {
        Counts counts;
        for (const auto& [id, entry] : entries) {
            switch (entry.state) {
            case State::Waiting: ++counts.waiting; break;
            case State::Taken: ++counts.taken; break;
            case State::Refused: ++counts.refused; break;
            }
        }
        return counts;
    }
    QString ErrorString() const override {
        return failWrites ? QStringLiteral("the disk is full") : QString();
    }

    std::map<qint64, Entry> entries;
    int dueCalls = 0;
    // Every write fails, as on a full disk.
    bool failWrites = false;

private:
    bool Final(qint64 id, State state, const QString& answer) {
        if (failWrites) return false;
        Entry& entry = entries.at(id);
        ++entry.finals;
        entry.state = state;
        entry.answer = answer;
        ++entry.item.attempts;
        return true;
    }
};
