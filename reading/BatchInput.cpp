/*
 * Picks the batch input from the argument and opens it; a sequential device is wrapped in
 * LiveInput, which Device then returns instead of the QFile.
 */
#include "reading/BatchInput.h"

#include "reading/OpenLog.h"

#include <cstdio>
#include <utility>

// An empty argument or "-" means standard input; file_ then has no name and is opened on stdin in
// Open.
BatchInput::BatchInput(const QString& file)
    : fromStdin_(file.isEmpty() || file == u"-"), name_(fromStdin_ ? QStringLiteral("standard input") : file),
      file_(fromStdin_ ? QString() : file) {}

QString BatchInput::CannotRead(const QString& reason) const {
    return QStringLiteral("cannot read %1: %2").arg(name_, reason);
}

QString BatchInput::Open(std::function<void()> beforeRead) {
    if (fromStdin_) {
        if (!file_.open(stdin, QIODevice::ReadOnly)) return file_.errorString();
    } else if (const QString error = OpenLog(file_); !error.isEmpty()) {
        return error;
    }
    if (file_.isSequential()) live_.emplace(file_.handle(), std::move(beforeRead));
    return {};
}

QIODevice& BatchInput::Device() { return live_ ? static_cast<QIODevice&>(*live_) : file_; }
