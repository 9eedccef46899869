#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

// One run of the real zorv1-decode binary with `args` and `input` on its
// standard input: its exit code and everything it wrote.
struct BatchRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline BatchRun RunBatchDecoder(const QStringList& args, const QByteArray& input = {}) {
    QProcess process;
    process.start(QStringLiteral(ZORV_DECODE_BINARY), args);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "the batch decoder crashed";
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}
