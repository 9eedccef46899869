// The forwarder against a local HTTP server on 127.0.0.1 that answers 201,
// 400, 500 or not at all, over an in-memory queue that outlives it.
#include "share/Forwarder.h"
#include "share/SidsRequest.h"
#include "tests/support/FakeShareQueue.h"
#include "tests/support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTextStream>
#include <QThread>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

using State = FakeShareQueue::State;
using Answer = LocalHttpServer::Answer;

const QDateTime kStart(QDate(2026, 12, 12), QTime(23, 0), Qt::UTC);

// Runs the event loop until `done` holds or 10 s have passed.
bool WaitFor(const std::function<bool()>& done) {
    QDeadlineTimer deadline(10'000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return done();
}

class ForwarderTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Listening());
        station.callsign = QStringLiteral("DL1ABC");
        station.latitude = 49.73145;
        station.longitude = 8.95564;
        station.norad = 12345;
        station.server = QString::fromLatin1(server.Url());
    }
    // A forwarder as a program starting now would make it.
    std::unique_ptr<Forwarder> Start() {
        auto forwarder = std::make_unique<Forwarder>(queue, station);
        forwarder->SetClock([this] { return now; });
        forwarder->SetTimeout(std::chrono::milliseconds(500));
        return forwarder;
    }
    qint64 AddFrame(int second) {
        return queue.Add(QStringLiteral("ZORV9CC450A3B200001A2C80005E%1").arg(second, 2, 10, QChar(u'0')),
                         kStart.addSecs(second - 600));
    }
    // How often the server was sent the frame with `id`.
    int Sends(qint64 id) const {
        const FakeShareQueue::Item& item = queue.entries.at(id).item;
        const QByteArray body = SidsRequest::Body(station, item.frameText, item.timeUtc);
        int sends = 0;
        for (const LocalHttpServer::Request& request : server.requests) sends += request.body == body;
        return sends;
    }

    LocalHttpServer server;
    FakeShareQueue queue;
    StationSettings station;
    QDateTime now = kStart;
};

TEST_F(ForwarderTest, PostsTheFormTheNetworkTakes) {
    const qint64 id = AddFrame(7);
    const Forwarder::Report report = Start()->Run();
    ASSERT_EQ(server.requests.size(), 1u);
    const LocalHttpServer::Request& request = server.requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/telemetry/");
    EXPECT_EQ(request.headers.value("content-type"), "application/x-www-form-urlencoded");
    const FakeShareQueue::Item& item = queue.entries.at(id).item;
    EXPECT_EQ(request.body, SidsRequest::Body(station, item.frameText, item.timeUtc));
    EXPECT_EQ(report.taken, 1);
    EXPECT_EQ(report.counts.taken, 1);
    EXPECT_EQ(report.answers, QStringList{QStringLiteral("201 Created")});
}

struct AnswerCase {
    const char* name;
    Answer answer;
    bool refusingServer;  // nothing listens: the connection is refused
    State state;
    const char* kept;  // the refusal's answer or the retry's reason
    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
};

class ForwarderAnswerTest : public ForwarderTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(ForwarderAnswerTest, FrameEndsOrWaits) {
    const AnswerCase& c = GetParam();
    server.Then(c.answer);
    if (c.refusingServer) station.server = QString::fromLatin1(LocalHttpServer::RefusingUrl());
    const qint64 id = AddFrame(7);
    const Forwarder::Report report = Start()->Run();
    const FakeShareQueue::Entry& entry = queue.entries.at(id);
    EXPECT_EQ(server.requests.size(), c.refusingServer ? 0u : 1u);
    EXPECT_EQ(entry.state, c.state);
    EXPECT_EQ(entry.item.attempts, 1);
    if (c.state == State::Waiting) {
        EXPECT_TRUE(entry.why.contains(QString::fromUtf8(c.kept))) << entry.why.toStdString();
        EXPECT_EQ(entry.next, kStart.addSecs(60));
        EXPECT_EQ(report.retried, 1);
        EXPECT_EQ(report.counts.waiting, 1);
    } else {
        EXPECT_EQ(entry.answer, QString::fromUtf8(c.kept));
        EXPECT_EQ(entry.finals, 1);
    }
    ASSERT_EQ(report.answers.size(), 1);
    EXPECT_TRUE(report.answers[0].contains(QString::fromUtf8(c.kept))) << report.answers[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForwarderAnswerTest,
    testing::Values(
        AnswerCase{"Created", LocalHttpServer::Status(201, "Created"), false, State::Taken, ""},
        // The server's text, on one line, is what the refusal keeps.
        AnswerCase{"BadRequest",
                   LocalHttpServer::Status(400, "Bad Request", "  {\"frame\": [\"not a\n valid frame\"]} \n"),
                   false, State::Refused, "{\"frame\": [\"not a valid frame\"]}"},
        AnswerCase{"ServerError", LocalHttpServer::Status(500, "Internal Server Error", "try later"), false,
                   State::Waiting, "500 Internal Server Error: try later"},
        AnswerCase{"NoAnswer", LocalHttpServer::Silence(), false, State::Waiting, "no answer within 0.5 s"},
        AnswerCase{"ConnectionRefused", {}, true, State::Waiting, "Connection refused"},
        // A redirect is not followed: the POST would come there as a GET.
        AnswerCase{"Moved", LocalHttpServer::Status(301, "Moved Permanently"), false, State::Waiting,
                   "301 Moved Permanently"}),
    [](const auto& info) { return std::string(info.param.name); });

// Five frames through answers of every kind, a kill while a frame is out and
// three restarts: each frame ends taken or refused, each taken once, the
// refused one sent once.
TEST_F(ForwarderTest, NoFrameLostOrDoubledAcrossKillAndRestarts) {
    std::vector<qint64> ids;
    for (int second = 1; second <= 5; ++second) ids.push_back(AddFrame(second));
    server.Then(LocalHttpServer::Status(201, "Created"));
    server.Then(LocalHttpServer::Status(400, "Bad Request", "duplicate frame"));
    server.Then(LocalHttpServer::Status(500, "Internal Server Error"));
    Forwarder::Report report = Start()->Run();
    // The failure ended the round: the last two frames were not tried.
    EXPECT_EQ(server.requests.size(), 3u);
    EXPECT_EQ(report.taken, 1);
    EXPECT_EQ(report.refused, 1);
    EXPECT_EQ(report.retried, 1);
    EXPECT_EQ(queue.entries.at(ids[3]).item.attempts, 0);

    // Killed while the fourth frame is out: it stays waiting as it was.
    server.Then(LocalHttpServer::Silence());
    {
        std::unique_ptr<Forwarder> killed = Start();
        killed->Start();
        ASSERT_TRUE(WaitFor([&] { return server.requests.size() == 4; }));
    }
    EXPECT_EQ(queue.entries.at(ids[3]).state, State::Waiting);
    EXPECT_EQ(queue.entries.at(ids[3]).item.attempts, 0);

    // Restarted: the fourth again, no answer this time; then the fifth.
    server.Then(LocalHttpServer::Silence());
    report = Start()->Run();
    EXPECT_EQ(server.requests.size(), 5u);
    EXPECT_EQ(report.retried, 1);
    report = Start()->Run();
    EXPECT_EQ(server.requests.size(), 6u);
    EXPECT_EQ(report.taken, 1);
    // Nothing is due before the back-off has passed.
    report = Start()->Run();
    EXPECT_EQ(server.requests.size(), 6u);
    EXPECT_EQ(report.counts.waiting, 2);

    now = now.addSecs(60);
    report = Start()->Run();
    EXPECT_EQ(report.taken, 2);
    EXPECT_EQ(report.counts.waiting, 0);
    EXPECT_EQ(report.counts.taken, 4);
    EXPECT_EQ(report.counts.refused, 1);
    for (qint64 id : ids) EXPECT_EQ(queue.entries.at(id).finals, 1) << "frame " << id;
    // Sent once each, but the one that met a 500 (twice) and the one out at
    // the kill and then unanswered (three times).
    EXPECT_EQ(Sends(ids[0]), 1);
    EXPECT_EQ(Sends(ids[1]), 1);
    EXPECT_EQ(Sends(ids[2]), 2);
    EXPECT_EQ(Sends(ids[3]), 3);
    EXPECT_EQ(Sends(ids[4]), 1);
    EXPECT_EQ(queue.entries.at(ids[1]).answer, QStringLiteral("duplicate frame"));
}

// While the server fails, each round sends one request, and the waits
// double from a minute up to an hour.
TEST_F(ForwarderTest, BackOffDoublesUpToAnHour) {
    const qint64 id = AddFrame(7);
    AddFrame(8);
    const int kWaits[] = {60, 120, 240, 480, 960, 1920, 3600, 3600};
    for (std::size_t round = 0; round < std::size(kWaits); ++round) {
        server.Then(LocalHttpServer::Status(503, "Service Unavailable"));
        Start()->Run();
        EXPECT_EQ(server.requests.size(), round + 1);
        const QDateTime next = queue.entries.at(id).next;
        EXPECT_EQ(now.secsTo(next), kWaits[round]) << "round " << round;
        // The first frame is due again first.
        now = next;
    }
    EXPECT_EQ(Sends(id), 8);
}

// Stopped while a request is out: the round ends at once, the frame stays
// waiting as it was and nothing more is sent.
TEST_F(ForwarderTest, StopDropsTheRequestOut) {
    const qint64 first = AddFrame(7);
    AddFrame(8);
    server.Then(LocalHttpServer::Silence());
    std::unique_ptr<Forwarder> forwarder = Start();
    forwarder->SetTimeout(std::chrono::milliseconds(60'000));
    bool finished = false;
    QObject::connect(forwarder.get(), &Forwarder::Finished, [&] { finished = true; });
    forwarder->Start();
    ASSERT_TRUE(WaitFor([&] { return server.requests.size() == 1; }));
    forwarder->Stop();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(forwarder->Running());
    EXPECT_TRUE(forwarder->LastReport().stopped);
    EXPECT_EQ(forwarder->LastReport().counts.waiting, 2);
    EXPECT_FALSE(WaitFor([&] { return server.requests.size() > 1; }));
    EXPECT_EQ(queue.entries.at(first).item.attempts, 0);
    EXPECT_FALSE(queue.entries.at(first).next.isValid());
}

TEST_F(ForwarderTest, DryRunPrintsAndLeavesTheQueue) {
    const qint64 first = AddFrame(7);
    const qint64 second = AddFrame(8);
    QString printed;
    QTextStream out(&printed);
    std::unique_ptr<Forwarder> forwarder = Start();
    forwarder->SetDryRun(&out);
    const Forwarder::Report report = forwarder->Run();
    QString expected;
    for (qint64 id : {first, second}) {
        const FakeShareQueue::Item& item = queue.entries.at(id).item;
        expected += QStringLiteral("POST ") + station.server + u' ' +
                    QString::fromLatin1(SidsRequest::Body(station, item.frameText, item.timeUtc)) + u'\n';
    }
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(report.printed, 2);
    EXPECT_EQ(report.counts.waiting, 2);
    EXPECT_TRUE(server.requests.empty());
    for (qint64 id : {first, second}) {
        EXPECT_EQ(queue.entries.at(id).item.attempts, 0);
        EXPECT_EQ(queue.entries.at(id).state, State::Waiting);
    }
}

// A queue that cannot note an answer stops the round with its error, and the
// forwarder does not send that frame again.
TEST_F(ForwarderTest, QueueThatCannotWriteStopsTheRound) {
    const qint64 first = AddFrame(7);
    const qint64 second = AddFrame(8);
    queue.failWrites = true;
    std::unique_ptr<Forwarder> forwarder = Start();
    Forwarder::Report report = forwarder->Run();
    EXPECT_EQ(report.error, QStringLiteral("the disk is full"));
    EXPECT_EQ(server.requests.size(), 1u);
    report = forwarder->Run();
    EXPECT_EQ(Sends(first), 1);
    EXPECT_EQ(Sends(second), 1);
}

}  // namespace
