#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

// One run of the real zorv1-decode binary with `args` and `input` on its
// standard input, in `environment` (this process's unless given): its exit
// code and everything it wrote.
struct BatchRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline BatchRun
RunBatchDecoder(const QStringList& args, const QByteArray& input = {},
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZORV_DECODE_BINARY), args);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "the batch decoder crashed";
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}
