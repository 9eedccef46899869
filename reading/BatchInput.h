#pragma once

#include "reading/LiveInput.h"

#include <QFile>
#include <QIODevice>
#include <QString>
#include <functional>
#include <optional>

// The log every output of the batch decoder reads (through FrameSource): the
// named FILE, or standard input where FILE is absent or "-". A regular file is
// read through QFile, in large buffered reads; a pipe, a terminal or a device
// through LiveInput, which hands over what each read gives as soon as it
// arrives, so that rows keep pace with a live input and --frame N ends the
// run at frame N although the pipe stays open.
class BatchInput {
public:
    explicit BatchInput(const QString& file);

    bool FromStdin() const { return fromStdin_; }
    // How messages name the input: FILE or "standard input".
    const QString& Name() const { return name_; }
    // The message for an input that cannot be opened or read for `reason`.
    QString CannotRead(const QString& reason) const;

    // Opens the input. `beforeRead` (none: an empty function) runs before each
    // read of a live input, which may wait (see LiveInput). Returns an empty
    // string, or the reason the input cannot be read.
    QString Open(std::function<void()> beforeRead = {});
    // After Open: whether the input is read as it comes (LiveInput).
    bool Live() const { return live_.has_value(); }
    // After Open: what to read.
    QIODevice& Device();

private:
    bool fromStdin_;
    QString name_;
    QFile file_;
    std::optional<LiveInput> live_;
};
