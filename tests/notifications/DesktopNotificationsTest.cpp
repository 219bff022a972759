/*
 * Checks DesktopNotifications against a recording sender and log, with a fixed clock moved by
 * hand. Warning conditions come in through ObserveWarnings and findings and changes through their
 * own calls; Flush decides what is sent. A condition is told when it starts, each kind at most
 * once a minute, and a later notice of a kind passes the earlier one's id to replace it. Gathered
 * names become one counted notice. Tests change options after construction and expect the change
 * to take effect. A failing sender is logged once per outage.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notifications/DesktopNotifications.h"
#include "support/TestDoubles.h"

namespace korvane {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// DateTime counts days, so one second is 1/86400 of a day.
constexpr DateTime Second = 1.0 / 86400.0;

struct SentNotice {
    Notice What;
    std::uint32_t ReplacesId = 0;
};

class RecordingSender final : public NoticeSender {
public:
    // Sends nothing while failure is set. Otherwise it records the notice and returns ids from 101
    // upward, which the ReplacesId checks rely on.
    Result<std::uint32_t> Show(const Notice& notice, std::uint32_t replacesId) override {
        if (failure) return Result<std::uint32_t>::Failure(*failure);
        sent.push_back({notice, replacesId});
        return ++lastId;
    }
    std::vector<SentNotice> sent;
    std::optional<std::string> failure;
    std::uint32_t lastId = 100;
};

class RecordingLog final : public NoticeLog {
public:
    void AddEventLogLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

struct NotificationsFixture : ::testing::Test {
    ExportSettings options = [] {
        ExportSettings o;
        o.Notifications = o.NotifyNewPrograms = true;
        return o;
    }();
    FixedClock clock;
    RecordingSender sender;
    RecordingLog log;
    DesktopNotifications notifications{options, clock, sender, log};

    // One monitor tick: advances the clock (half a second by default), observes the figures and
    // flushes.
    void Tick(const WarningFigures& figures, DateTime seconds = 0.5) {
        clock.now += seconds * Second;
        notifications.ObserveWarnings(figures);
        notifications.Flush();
    }
    // Sets only the memory load condition; percent defaults to 93.
    static WarningFigures Memory(bool hit, int percent = 93) {
        WarningFigures f;
        f.SystemLoadHit = hit;
        f.LoadPercent = percent;
        return f;
    }
};

// The first hit, at 91%, is told. The next 400 half-second ticks (200 s) of the same condition
// send nothing. The restart, more than a minute later, replaces id 101.
TEST_F(NotificationsFixture, AConditionIsToldWhenItStartsAndOnceWhileItLasts) {
    Tick(Memory(false));
    Tick(Memory(true, 91));
    for (int i = 0; i < 400; ++i) Tick(Memory(true));
    ASSERT_THAT(sender.sent, SizeIs(1));
    EXPECT_EQ(sender.sent[0].What.Summary, "Memory load warning");
    EXPECT_EQ(sender.sent[0].What.Body, "The memory load is 91%");
    EXPECT_EQ(sender.sent[0].ReplacesId, 0u);

    // Ends and starts again after its minute: told again, replacing the first notice.
    Tick(Memory(false));
    Tick(Memory(true, 95));
    ASSERT_THAT(sender.sent, SizeIs(2));
    EXPECT_EQ(sender.sent[1].ReplacesId, 101u);
    EXPECT_EQ(sender.sent[1].What.Body, "The memory load is 95%");
}

TEST_F(NotificationsFixture, AFlappingConditionIsToldAtMostOnceAMinute) {
    Tick(Memory(true));
    // Starts again 10 s later: waits for its minute, then tells the newest figure.
    Tick(Memory(false), 5);
    Tick(Memory(true, 97), 5);
    Tick(Memory(true, 98), 40);
    EXPECT_THAT(sender.sent, SizeIs(1));
    Tick(Memory(true, 99), 15);
    ASSERT_THAT(sender.sent, SizeIs(2));
    EXPECT_EQ(sender.sent[1].What.Body, "The memory load is 99%");

    // One that ends before its minute came is not told at all.
    Tick(Memory(false), 1);
    Tick(Memory(true), 1);
    Tick(Memory(false), 1);
    // Even 123 s on nothing goes out. A condition that already ended by its minute stays untold.
    Tick(Memory(false), 120);
    EXPECT_THAT(sender.sent, SizeIs(2));
}

// CPU usage and process count are separate kinds, each told once. 86.6% is shown rounded to 87%.
TEST_F(NotificationsFixture, KindsAreIndependentAndTheProcessCountHoldsBetweenSnapshots) {
    WarningFigures f;
    f.CpuUsageHit = true;
    f.CpuUsagePercent = 86.6;
    f.ProcessCountHit = true;
    f.ProcessCount = 412;
    Tick(f);
    // Ticks without a process step know no count: the condition neither ends nor starts again.
    f.ProcessCountHit.reset();
    // ProcessCountHit is an optional, and reset means no figure at all. When the hit returns 70 s
    // later, the kind is not told again.
    Tick(f, 70);
    f.ProcessCountHit = true;
    Tick(f, 70);
    ASSERT_THAT(sender.sent, SizeIs(2));
    EXPECT_EQ(sender.sent[0].What.Body, "The CPU usage is 87%");
    EXPECT_EQ(sender.sent[0].What.Summary, "CPU usage warning");
    EXPECT_EQ(sender.sent[1].What.Body, "412 processes are running");
    EXPECT_EQ(sender.sent[1].What.Kind, NoticeKind::ProcessCount);
}

TEST_F(NotificationsFixture, ABurstOfNewProgramsIsOneNoticeAndLaterOnesWaitForTheMinute) {
    // Twenty names flushed together make one notice listing the first three followed by an
    // ellipsis.
    for (int i = 0; i < 20; ++i) notifications.NewProgramFound("prog" + std::to_string(i));
    notifications.Flush();
    ASSERT_THAT(sender.sent, SizeIs(1));
    EXPECT_EQ(sender.sent[0].What.Summary, "New programs found");
    EXPECT_EQ(sender.sent[0].What.Body, "20 new programs: prog0, prog1, prog2 ...");

    clock.now += 30 * Second;
    // The newline in this name is shown as a space. This name and the next wait for the minute
    // after the first notice: nothing at 59 s, then one notice at 61 s that replaces id 101.
    notifications.NewProgramFound("late\nname");
    notifications.Flush();
    notifications.NewProgramFound("later");
    clock.now += 29 * Second;
    notifications.Flush();
    EXPECT_THAT(sender.sent, SizeIs(1));
    clock.now += 2 * Second;
    notifications.Flush();
    ASSERT_THAT(sender.sent, SizeIs(2));
    EXPECT_EQ(sender.sent[1].What.Body, "2 new programs: late name, later");
    EXPECT_EQ(sender.sent[1].ReplacesId, 101u);

    // A single name gets the singular summary and the bare name as its body.
    clock.now += 61 * Second;
    notifications.NewProgramFound("one");
    notifications.Flush();
    EXPECT_EQ(sender.sent[2].What.Summary, "New program found");
    EXPECT_EQ(sender.sent[2].What.Body, "one");
}

// Changed executables follow the same rules as new programs: gathered, one notice a minute,
// replacing the previous one, with the package versions where the database knew them.
TEST_F(NotificationsFixture, ChangedExecutablesAreGatheredAndToldOnceAMinute) {
    const auto change = [](const std::string& path, const std::string& oldVersion,
                           const std::string& newVersion) {
        ExecutableChange c;
        c.Path = path;
        c.OldSha256 = std::string(64, 'a');
        c.NewSha256 = std::string(64, 'b');
        c.OldPackageVersion = oldVersion;
        c.NewPackageVersion = newVersion;
        return c;
    };
    // The body shows old -> new package versions when known; the SHA-256 values do not appear in
    // it.
    notifications.ExecutableChanged(change("/usr/bin/tool", "1.0-1", "1.1-1"));
    notifications.Flush();
    ASSERT_THAT(sender.sent, SizeIs(1));
    EXPECT_EQ(sender.sent[0].What.Kind, NoticeKind::ExecutableChanged);
    EXPECT_EQ(sender.sent[0].What.Summary, "Executable changed");
    EXPECT_EQ(sender.sent[0].What.Body,
              "The content of /usr/bin/tool (package version 1.0-1 -> 1.1-1) changed");

    clock.now += 10 * Second;
    // These five arrive 10 s after the first notice, so they wait for the flush at 61 s and go out
    // as one counted notice.
    for (int i = 0; i < 5; ++i) notifications.ExecutableChanged(change("/opt/x" + std::to_string(i), "", ""));
    notifications.Flush();
    EXPECT_THAT(sender.sent, SizeIs(1)) << "within the minute";
    clock.now += 51 * Second;
    notifications.Flush();
    ASSERT_THAT(sender.sent, SizeIs(2));
    EXPECT_EQ(sender.sent[1].What.Summary, "Executables changed");
    EXPECT_EQ(sender.sent[1].What.Body, "5 executables changed: /opt/x0, /opt/x1, /opt/x2 ...");
    EXPECT_EQ(sender.sent[1].ReplacesId, 101u);

    // With notifications off, the change is not gathered, so no later flush sends it.
    options.Notifications = false;
    clock.now += 61 * Second;
    notifications.ExecutableChanged(change("/usr/bin/off", "", "2"));
    notifications.Flush();
    EXPECT_THAT(sender.sent, SizeIs(2)) << "nothing with notifications off";
}

// With NotifyNewPrograms off, the new program is dropped while the antivirus finding is still
// sent.
TEST_F(NotificationsFixture, OptionsOffGatherNothing) {
    options.NotifyNewPrograms = false;
    notifications.NewProgramFound("a");
    notifications.AntivirusFinding("/usr/bin/bad");
    notifications.Flush();
    ASSERT_THAT(sender.sent, SizeIs(1));
    EXPECT_EQ(sender.sent[0].What.Body, "The antivirus reported a problem in /usr/bin/bad");

    // With Notifications off, nothing is gathered: the mail failure, the memory warning and the
    // new program alike.
    options.Notifications = false;
    options.NotifyNewPrograms = true;
    clock.now += 120 * Second;
    Tick(Memory(true));
    notifications.MailReportFailed("Tavrel ended with status 1");
    notifications.NewProgramFound("b");
    notifications.Flush();
    // Switched on while the condition lasts: it started unseen, so it is not told late.
    options.Notifications = true;
    Tick(Memory(true));
    EXPECT_THAT(sender.sent, SizeIs(1));
}

// While the sender fails, three flushes give one log line. The failed notices are not sent later,
// since the first success carries only "third". A failure after a success is logged again.
TEST_F(NotificationsFixture, NoServiceIsToldOnceInTheLogAndTheRunGoesOn) {
    sender.failure = "no session bus: Not connected";
    notifications.MailReportFailed("Tavrel ended with status 2, see tmp/EmailLog.txt");
    notifications.Flush();
    notifications.AntivirusFinding("/x");
    notifications.Flush();
    clock.now += 61 * Second;
    notifications.MailReportFailed("again");
    notifications.Flush();
    ASSERT_THAT(log.lines, SizeIs(1));
    EXPECT_THAT(log.lines[0],
                HasSubstr("DESKTOP NOTIFICATIONS NOT AVAILABLE: no session bus: Not connected"));

    sender.failure.reset();
    clock.now += 61 * Second;
    notifications.MailReportFailed("third");
    notifications.Flush();
    ASSERT_THAT(sender.sent, SizeIs(1));
    EXPECT_EQ(sender.sent[0].What.Summary, "E-mail report failed");
    EXPECT_EQ(sender.sent[0].What.Body, "third");
    // Failing again after it worked is told again.
    sender.failure = "gone";
    notifications.AntivirusFinding("/y");
    clock.now += 61 * Second;
    notifications.Flush();
    EXPECT_THAT(log.lines, SizeIs(2));
}

// More than three names keep the first three and add " ...". The markup characters <, > and &
// become their XML entities.
TEST(NoticeTexts, NamesAreCountedAndMarkupEscaped) {
    EXPECT_EQ(NewProgramsText({"a", "b", "c"}), "3 new programs: a, b, c");
    EXPECT_EQ(NewProgramsText({"a", "b", "c", "d", "e"}), "5 new programs: a, b, c ...");
    EXPECT_EQ(NoticeOf(NoticeKind::AntivirusFinding, {"/a", "/b"}).Body, "2 antivirus findings: /a, /b");
    EXPECT_EQ(MarkupEscaped("<b>a & b</b>"), "&lt;b&gt;a &amp; b&lt;/b&gt;");
}

}  // namespace
}  // namespace korvane
