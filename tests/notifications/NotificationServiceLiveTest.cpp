/*
 * Runs DbusNoticeSender and DesktopNotifications against a real D-Bus. A global environment starts
 * a private dbus-daemon and points the session bus address at it. Each test may register
 * RecordingNotificationService under the standard notifications name on a connection of its own.
 * Tests then read what the service received, or emit ActionInvoked and pump the Qt event loop
 * until the sender reports the activated kind. Every test is skipped when no daemon address was
 * obtained.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "notifications/DbusNoticeSender.h"
#include "notifications/DesktopNotifications.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"

namespace korvane {

// One Notify call as the service received it.
struct NotifyCall {
    std::string AppName;
    std::uint32_t ReplacesId = 0;
    std::string Icon;
    std::string Summary;
    std::string Body;
    QStringList Actions;
};

// A notification service of the test's own: records every call and answers with fresh ids. It
// lives on a thread of its own, since the sender's calls block the test's thread until answered.
class RecordingNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Returns a copy under the lock, because Notify runs on the service thread while the test
    // reads from its own.
    std::vector<NotifyCall> Calls() {
        const std::lock_guard lock(mutex_);
        return calls_;
    }

public slots:
    // Exported as the Notify method. It records the call and answers with ids from 41 upward, so
    // replacing ids can be traced.
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& /*hints*/,
                int /*expireTimeout*/) {
        const std::lock_guard lock(mutex_);
        calls_.push_back({appName.toStdString(), replacesId, appIcon.toStdString(), summary.toStdString(),
                          body.toStdString(), actions});
        return ++lastId_;
    }
    // Advertises body markup; the first test expects the sender to escape the body for it.
    QStringList GetCapabilities() { return {QStringLiteral("body"), QStringLiteral("body-markup")}; }

private:
    std::mutex mutex_;
    std::vector<NotifyCall> calls_;
    uint lastId_ = 40;
};

namespace {

using ::testing::HasSubstr;
using ::testing::SizeIs;

const QString ServiceName = QStringLiteral("org.freedesktop.Notifications");
const QString ServicePath = QStringLiteral("/org/freedesktop/Notifications");

class RecordingLog final : public NoticeLog {
public:
    void AddEventLogLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// A private session bus for the run of this program, so that the desktop's notifications are
// never touched. The process's session bus is the one of its first use, so the tests share it.
class PrivateBus final : public ::testing::Environment {
public:
    // Empty until SetUp reads the daemon's address, and fixtures skip while it is empty.
    static QString& Address() {
        static QString address;
        return address;
    }

    void SetUp() override {
        // No service folders: a notification daemon installed on the machine is never started on it.
        // The socket goes in the system's temporary folder, whose path is short enough for one;
        // the daemon gives it a unique name.
        const auto config = folder_ / "bus.conf";
        // The policy lets any connection send, eavesdrop and own any name, so the test's service
        // can take the notifications name.
        test::WriteBytes(config,
                         "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                         "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                         "<busconfig><type>session</type><listen>unix:dir=" +
                             std::filesystem::temp_directory_path().string() +
                             "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy></busconfig>\n");
        // --print-address=1 makes the daemon write its address on standard output. --nofork keeps
        // it as this QProcess's child, so TearDown can kill it.
        daemon_.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--config-file=") + QString::fromStdString(config.string()),
             QStringLiteral("--nofork"), QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        // If the start fails, or no line comes within 20 s, the address stays or ends up empty and
        // every fixture skips.
        if (!daemon_.waitForStarted(10000)) return;
        QElapsedTimer waited;
        waited.start();
        while (!daemon_.canReadLine() && waited.elapsed() < 20000) daemon_.waitForReadyRead(500);
        Address() = QString::fromUtf8(daemon_.readLine()).trimmed();
        // The variable is set before any session bus use, so the sender's session bus is this
        // daemon.
        qputenv("DBUS_SESSION_BUS_ADDRESS", Address().toUtf8());
    }
    void TearDown() override {
        daemon_.kill();
        daemon_.waitForFinished(10000);
    }

private:
    test::TempFolder folder_;
    QProcess daemon_;
};

struct PrivateBusFixture : ::testing::Test {
    void SetUp() override {
        if (PrivateBus::Address().isEmpty())
            GTEST_SKIP() << "no private bus: dbus-daemon (package dbus-daemon)";
    }
    // Only a test that started the service has anything to undo. The name and object are dropped
    // and the connection closed before the thread is stopped and joined.
    void TearDown() override {
        if (!serviceThread.isRunning()) return;
        QDBusConnection connection(connectionName);
        connection.unregisterService(ServiceName);
        connection.unregisterObject(ServicePath);
        QDBusConnection::disconnectFromBus(connectionName);
        serviceThread.quit();
        serviceThread.wait();
    }

    // One connection name per test, so each test's service connection is its own.
    const QString connectionName =
        QStringLiteral("service-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    QThread serviceThread;
    RecordingNotificationService service;
    void StartService() {
        QDBusConnection connection = QDBusConnection::connectToBus(PrivateBus::Address(), connectionName);
        ASSERT_TRUE(connection.isConnected()) << connection.lastError().message().toStdString();
        // The service is moved to its thread before it is registered, so its slots answer there.
        service.moveToThread(&serviceThread);
        serviceThread.start();
        ASSERT_TRUE(connection.registerObject(ServicePath, &service, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(connection.registerService(ServiceName));
    }
    // Emits ActionInvoked from the service path with the notice id and the default action key, as
    // a click would.
    void ClickNotice(std::uint32_t id) {
        QDBusMessage clicked =
            QDBusMessage::createSignal(ServicePath, ServiceName, QStringLiteral("ActionInvoked"));
        clicked << static_cast<uint>(id) << QStringLiteral("default");
        QDBusConnection(connectionName).send(clicked);
    }
};

TEST_F(PrivateBusFixture, NoticesArriveWithTheirTextsAndReplaceTheirKind) {
    StartService();
    DbusNoticeSender sender("/opt/korvane/pic/gauge.bmp");
    // The body's markup characters must arrive escaped. The second notice replaces the first by
    // passing its id.
    const auto first = sender.Show({NoticeKind::NewPrograms, "New program found", "a<b> & c"}, 0);
    ASSERT_TRUE(first) << first.Error();
    const auto second =
        sender.Show({NoticeKind::MemoryLoad, "Memory load warning", "The memory load is 93%"}, first.Value());
    ASSERT_TRUE(second) << second.Error();

    const auto calls = service.Calls();
    ASSERT_THAT(calls, SizeIs(2));
    EXPECT_EQ(calls[0].AppName, "Korvane");
    EXPECT_EQ(calls[0].Icon, "/opt/korvane/pic/gauge.bmp");
    EXPECT_EQ(calls[0].Summary, "New program found");
    EXPECT_EQ(calls[0].Body, "a&lt;b&gt; &amp; c") << "the service reads markup";
    EXPECT_EQ(calls[0].ReplacesId, 0u);
    EXPECT_TRUE(calls[0].Actions.contains(QStringLiteral("default")));
    EXPECT_EQ(calls[1].ReplacesId, first.Value());
    EXPECT_EQ(calls[1].Body, "The memory load is 93%");

    // The default action of the first notice names the window it is about.
    std::vector<NoticeKind> activated;
    QObject::connect(&sender, &DbusNoticeSender::Activated,
                     [&](NoticeKind kind) { activated.push_back(kind); });
    // The signal is delivered through the event loop, so events are processed until a kind arrives
    // or 20 s pass.
    ClickNotice(first.Value());
    QElapsedTimer waited;
    waited.start();
    while (activated.empty() && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(activated, std::vector<NoticeKind>{NoticeKind::NewPrograms});
}

TEST_F(PrivateBusFixture, ABurstOfTwentyNewProgramsIsOneNotification) {
    StartService();
    ExportSettings options;
    options.Notifications = options.NotifyNewPrograms = true;
    FixedClock clock;
    DbusNoticeSender sender("icon");
    RecordingLog log;
    DesktopNotifications notifications(options, clock, sender, log);
    // The second flush must send nothing; the burst arrives as a single Notify call.
    for (int i = 1; i <= 20; ++i) notifications.NewProgramFound("program" + std::to_string(i));
    notifications.Flush();
    notifications.Flush();

    const auto calls = service.Calls();
    ASSERT_THAT(calls, SizeIs(1));
    EXPECT_EQ(calls[0].Summary, "New programs found");
    EXPECT_EQ(calls[0].Body, "20 new programs: program1, program2, program3 ...");
    EXPECT_TRUE(log.lines.empty());
}

// No service is registered, so each send fails, and the two notices give one log line.
TEST_F(PrivateBusFixture, ABusWithoutANotificationServiceIsToldOnce) {
    ExportSettings options;
    options.Notifications = true;
    FixedClock clock;
    DbusNoticeSender sender("icon");
    RecordingLog log;
    DesktopNotifications notifications(options, clock, sender, log);
    notifications.MailReportFailed("Tavrel ended with status 1");
    notifications.AntivirusFinding("/tmp/x");
    notifications.Flush();
    ASSERT_THAT(log.lines, SizeIs(1));
    EXPECT_THAT(log.lines[0], HasSubstr("DESKTOP NOTIFICATIONS NOT AVAILABLE: "));
}

}  // namespace
}  // namespace korvane

// InitGoogleTest strips gtest's flags first. The QCoreApplication must exist for D-Bus connections
// and event processing. gtest takes ownership of the environment.
int main(int argc, char** argv) {
    using korvane::PrivateBus;
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    ::testing::AddGlobalTestEnvironment(new PrivateBus);
    return RUN_ALL_TESTS();
}

#include "NotificationServiceLiveTest.moc"
