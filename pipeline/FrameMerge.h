#pragma once

#include "frame/FrameSink.h"

#include <QDateTime>
#include <QString>
#include <deque>
#include <vector>

// One frame from many copies: several stations (or a station's recording and
// its operator's copy) hear one transmission with different errors. Takes
// frames in time order (frames without a time last, as the archive reads
// them) and hands `next` one merged reading per transmission, in the order of
// their earliest copies, numbered from 1.
//
// A copy joins the transmission of an earlier one (the group's first copy)
// when its time lies within kWindowMs of it and its text differs from it in
// at most kMaxDifferentFields fields (the groups of FrameFormat::Fields(), the
// marker one of them), and when the group has no copy of the same station
// from the same source yet: one receiver does not hear one transmission
// twice. Where a copy fits several groups, the one it differs least from
// takes it, the earliest on a tie. A frame without a time is a transmission
// of its own.
//
// Each field of the merged reading takes the value most copies agree on; on
// a tie the copy with the best confidence for the field (the mean of its
// characters' confidence, 0.5 where the reading had none) wins, then the
// earliest copy. The reading has the earliest copy's time and line, the
// distinct stations and the distinct sources of the copies joined by "+" (in
// the order of the copies, empty ones left out), `copies`, and the fields the
// copies disagreed on (FieldName) joined by blanks in `disputedFields`. Its
// confidence is the winning copy's for each field where every copy had one,
// else none.
//
// A group is handed on once a later frame lies beyond its window (or when a
// frame without a time has come after it), and every group at Finish.
class FrameMerge : public FrameSink {
public:
    static constexpr qint64 kWindowMs = 5000;
    static constexpr int kMaxDifferentFields = 3;

    explicit FrameMerge(FrameSink& next);

    void Frame(const FrameRecord& frame) override;
    void Missed(const NearMiss& nearMiss) override { next_.Missed(nearMiss); }
    // What came before cannot merge with what comes after: every group goes
    // on first.
    void Restarted(Restart restart) override;
    // Groups still open wait for a later frame or Finish.
    void Piece() override { next_.Piece(); }

    // Hands on every group still held.
    void Finish();

    // The name of field `field` (an index into FrameFormat::Fields()) in
    // disputed_fields: the CSV column of the channel the field fills, else
    // "field" and its 1-based place among the fields ("field1" for the
    // marker).
    static QString FieldName(std::size_t field);

private:
    // One frame as handed over, kept.
    struct Copy {
        QString text;
        FrameOrigin origin;
        std::vector<float> confidence;
        QString source;
        QString station;
    };
    struct Group {
        std::vector<Copy> copies;
        bool closed = false;  // can take no more copies
    };

    // The group `copy` joins, or null.
    Group* Join(const Copy& copy);
    // Hands on the groups from the front that are closed, or whose window ends
    // before `time` (invalid: none).
    void HandOn(const QDateTime& time);
    void Emit(Group& group);

    FrameSink& next_;
    std::deque<Group> groups_;
    qint64 handedOn_ = 0;
};
