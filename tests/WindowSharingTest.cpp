// The window's sending of shared frames against a local HTTP server on
// 127.0.0.1, over an in-memory queue: on, it sends what waits at once and
// again each round; off, it sends nothing more.
#include "window/archive/WindowSharing.h"
#include "share/Forwarder.h"
#include "share/StationSettings.h"
#include "tests/support/FakeShareQueue.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/QtPrinters.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

using State = FakeShareQueue::State;

const QDateTime kHeard(QDate(2026, 12, 12), QTime(22, 41, 7), Qt::UTC);

class WindowSharingTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.Listening());
        station.callsign = QStringLiteral("DL1ABC");
        station.latitude = 49.73145;
        station.longitude = 8.95564;
        station.norad = 99999;
        station.server = QString::fromLatin1(server.Url());
        ASSERT_EQ(station.Save(StationPath()), QString());
        queue.Add(QStringLiteral("ZORV 1 ABCDEF 0123456789ABCDE"), kHeard);
        queue.Add(QStringLiteral("ZORV 1 ABCDEF 0123456789ABCDF"), kHeard.addSecs(60));
    }
    QString StationPath() const { return dir.filePath(QStringLiteral("station.ini")); }
    bool AllTaken() {
        return std::ranges::all_of(queue.entries,
                                   [](const auto& entry) { return entry.second.state == State::Taken; });
    }

    QTemporaryDir dir;
    LocalHttpServer server;
    StationSettings station;
    FakeShareQueue queue;
};

TEST_F(WindowSharingTest, OnSendsWhatWaitsAndEachRoundAfterOffNothing) {
    WindowSharing sharing(StationPath());
    sharing.SetEvery(std::chrono::milliseconds(100));
    ASSERT_EQ(sharing.Share(&queue), QString());
    ASSERT_NE(sharing.Sending(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return AllTaken(); }, 10'000));
    EXPECT_EQ(server.requests.size(), 2u);

    // A frame queued later goes with the next round.
    queue.Add(QStringLiteral("ZORV 1 ABCDEF 0123456789ABCE0"), kHeard.addSecs(120));
    EXPECT_TRUE(QTest::qWaitFor([&] { return AllTaken(); }, 10'000));
    EXPECT_EQ(server.requests.size(), 3u);
    for (const auto& [id, entry] : queue.entries) EXPECT_EQ(entry.finals, 1) << id;

    // Off: the forwarder is gone, and what is queued now waits.
    ASSERT_EQ(sharing.Share(nullptr), QString());
    EXPECT_EQ(sharing.Sending(), nullptr);
    const qint64 later = queue.Add(QStringLiteral("ZORV 1 ABCDEF 0123456789ABCE1"), kHeard.addSecs(180));
    QTest::qWait(500);
    EXPECT_EQ(server.requests.size(), 3u);
    EXPECT_EQ(queue.entries.at(later).state, State::Waiting);
}

// Off while a request is out: it is dropped and its frame waits, as after a
// restart.
TEST_F(WindowSharingTest, OffDropsTheRequestOut) {
    server.Then(LocalHttpServer::Silence());
    WindowSharing sharing(StationPath());
    ASSERT_EQ(sharing.Share(&queue), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 1; }, 10'000));
    ASSERT_EQ(sharing.Share(nullptr), QString());
    QTest::qWait(200);
    EXPECT_EQ(server.requests.size(), 1u);
    for (const auto& [id, entry] : queue.entries) {
        EXPECT_EQ(entry.state, State::Waiting) << id;
        EXPECT_EQ(entry.item.attempts, 0) << id;
    }
}

// A station that may not share is refused with StationSettings' reason, and
// nothing is sent.
TEST_F(WindowSharingTest, RefusesAStationThatMayNotShare) {
    station.norad.reset();
    ASSERT_EQ(station.Save(StationPath()), QString());
    WindowSharing sharing(StationPath());
    EXPECT_EQ(sharing.Share(&queue), station.SharingRefused());
    EXPECT_FALSE(station.SharingRefused().isEmpty());
    EXPECT_EQ(sharing.Sending(), nullptr);
    QTest::qWait(200);
    EXPECT_TRUE(server.requests.empty());
}

}  // namespace
