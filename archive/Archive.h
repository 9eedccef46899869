#pragma once

#include "archive/ShareQueue.h"
#include "frame/FrameSink.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// The station archive: every frame a station decodes, stored once, in an
// embedded SQLite file or on a PostgreSQL server that many stations share.
// One row per frame: its UTC time (when known), frame text, source, line,
// station, and its calibrated values and status texts in columns named as
// the CSV's columns, so that SQL users and dashboards read it without this
// program. The program creates and upgrades the schema (a version number in
// the archive).
//
// A frame is stored once: the same frame text from the same station within
// 2 s of a stored one, or, without times, from the same source and line, is
// a copy and is not stored again.
//
// The archive also holds the queue of frames to share with the telemetry
// network (ShareQueue): a frame stored while sharing is on, with a known UTC
// time, waits there until the network has taken or refused it.
class Archive {
public:
    // What Read hands over.
    struct Query {
        std::optional<QDateTime> since;  // UTC, inclusive
        std::optional<QDateTime> until;  // UTC, inclusive
        QString station;                 // empty: every station
    };

    virtual ~Archive() = default;

    // Opens the archive at `target`: a file path (SQLite, made with its
    // folder when missing) or a "postgresql://" URL. The schema is made or
    // upgraded. Null with `error` set when it cannot be.
    static std::unique_ptr<Archive> Open(const QString& target, QString& error);
    // $XDG_DATA_HOME/zorv1/archive.sqlite (~/.local/share when unset).
    static QString DefaultPath();
    // `target` as messages name it: a URL without its password.
    static QString Shown(const QString& target);

    // Stores one frame with its source and station (from the record) unless
    // a copy is stored. `share` queues it for the network when it has a UTC
    // time. Returns false with ErrorString() when the archive cannot be
    // written; a copy is no error.
    virtual bool Store(const FrameRecord& frame, bool share) = 0;
    // The stored frames in time order (frames without a time last, in the
    // order stored), each with its time, line, source and station; the number
    // in the origin is the row's place in this reading, from 1.
    virtual bool Read(const Query& query, FrameSink& frames) = 0;
    // The queue of frames to share, kept in this archive.
    virtual ShareQueue& Queue() = 0;
    virtual QString ErrorString() const = 0;
};
