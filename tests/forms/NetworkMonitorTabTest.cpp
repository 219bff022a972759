/*
 * Drives the TCP/UDP monitor tab by calling its handlers directly. It uses the platform, clock,
 * process bars, services and folder that DetectedWindowParts supplies; the tests set the endpoint
 * tables and read back the calls those parts record. The fixture registers two processes and shows
 * either the tab alone or the detected-process window that builds it. Each test then goes in a
 * user's order: choose a process, start, tick the timer, click a list line, stop. Results are read
 * from named child widgets, from the recorded sounds, messages and opened targets, and from the
 * log file under the folder's tmp directory.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "DetectedWindowParts.h"
#include "ShownText.h"
#include "common/TextFile.h"
#include "detection/NetworkMonitorTab.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The monitor tab over a machine where "server" (PID 4321) holds one connection and one UDP
// socket, and "other" runs beside it.
struct NetworkMonitorTabFixture : ::testing::Test, test::DetectedWindowParts {
    std::unique_ptr<QWidget> window;  // the tab alone, or the detected-process window holding it
    // Found again by Show after each showing. It points into window, so it is invalid once window
    // is reset.
    TNetworkMonitorTab* tab = nullptr;

    void SetUp() override {
        // Both processes get bars, so the chooser offers two entries, as the first test checks.
        bars.CreateBarObjects(4321, "server", 0);
        bars.CreateBarObjects(99, "other", 0);
        // In the first entry, the tests read the state shown as [5], then the local address and
        // port, the remote address and port, and the owning PID. The second entry belongs to PID
        // 99, so choosing "server" leaves it out.
        platform.Endpoints.Tcp = {{5, "10.0.0.5", 50000, "192.0.2.7", 443, 4321}, {2, "", 22, "", 0, 99}};
        platform.Endpoints.Udp = {{"", 5353, 4321}};
        // Shows the tab on its own here. The window test later replaces it through Show with the
        // detected-process window.
        Show(std::make_unique<TNetworkMonitorTab>(platform, clock, PortableFolders(folder), bars, services,
                                                  tcp));
    }
    void TearDown() override { window.reset(); }

    // Works for both kinds of widget. findChild finds the tab by object name inside the
    // detected-process window. findChild searches only children, so when the shown widget is the
    // tab itself, the cast finds it instead.
    void Show(std::unique_ptr<QWidget> shown) {
        window = std::move(shown);
        // The detected-process window builds the tab when it first shows.
        window->show();
        // Processing events lets the building done at show time run before the tab is looked up.
        QCoreApplication::processEvents();
        tab = window->findChild<TNetworkMonitorTab*>("TabSheetMonitor");
        if (!tab) tab = qobject_cast<TNetworkMonitorTab*>(window.get());
        ASSERT_NE(tab, nullptr);
    }

    // The default type is QLabel, so most lookups name a label. A null result means no child has
    // that name and type.
    template <class T = QLabel>
    T* Find(const char* name) const {
        return tab->findChild<T*>(name);
    }
    // The whole text, also of a label that its width cuts.
    QString Text(const char* name) const { return test::WholeText(*Find(name)); }
    QListWidget* LB2() const { return Find<QListWidget>("LB2"); }
    // Reads the widget's own hidden flag rather than its parents' visibility, so the check still
    // means something inside a hidden window.
    bool Shown(const char* name) const { return !Find<QWidget>(name)->isHidden(); }

    // Runs the drop-down handler before searching the items, as opening the list would. Each item
    // whose text starts with image is made current, so the last match wins, and MC1Click then
    // applies the choice.
    void Choose(const char* image) {
        tab->MC1DropDown();
        auto* chooser = Find<QComboBox>("MC1");
        for (int i = 0; i < chooser->count(); ++i)
            if (chooser->itemText(i).startsWith(image)) chooser->setCurrentIndex(i);
        tab->MC1Click();
    }
    // Sets the row, then runs LB2Click as a click on that row would.
    void ClickLine(int row) {
        LB2()->setCurrentRow(row);
        tab->LB2Click();
    }
};

TEST_F(NetworkMonitorTabFixture, StartTickClickAndStopSavesTheLogInTmp) {
    Choose("server");
    EXPECT_EQ(Text("LabelPID"), "4321");
    EXPECT_EQ(Text("LabelImage"), "server");
    EXPECT_EQ(Text("LabelLogFile"), "-");
    EXPECT_EQ(Find<QComboBox>("MC1")->count(), 2);

    tab->BitBtnStartClick();
    ASSERT_TRUE(tab->MonitorRunning());
    EXPECT_EQ(Text("LabelStatus"), "PLEASE WAIT...");
    EXPECT_TRUE(Shown("BitBtnStop"));
    EXPECT_FALSE(Shown("BitBtnStart"));
    EXPECT_FALSE(Find<QComboBox>("MC1")->isEnabled());
    // The expected name comes from the fixture's clock and the chosen image, inside the folder's
    // tmp directory.
    const fs::path logFile = folder / "tmp" / "20240315_143005_server.txt";
    EXPECT_EQ(Text("LabelLogFile").toStdString(), logFile.string());

    // The first tick finds both endpoints of PID 4321. One line for each set plus a one-space
    // separator after each set gives 4 lines. Both activities count toward LabelCount and play the
    // activity sound twice.
    tab->TimerMonitorTimer();
    EXPECT_EQ(platform.EndpointCalls, 1) << "one read of the endpoints per tick";
    ASSERT_EQ(LB2()->count(), 4) << "the TCP set and the UDP set, each with its one-space line";
    EXPECT_TRUE(LB2()->item(0)->text().startsWith("TCP State: [5] TCP_STATE_ESTAB"));
    EXPECT_EQ(LB2()->item(1)->text(), " ");
    EXPECT_EQ(Text("LabelStatus"), "TCP ACTIVITY FOUND | UDP ACTIVITY FOUND");
    EXPECT_EQ(Text("LabelCount"), "4");
    EXPECT_EQ(std::count(services.Sounds.begin(), services.Sounds.end(), "tcp-activity.wav"), 2);
    EXPECT_EQ(services.StatusLines.back(), "NET activity server");

    // A second tick over the same endpoints adds no lines, so the list grows only when a set
    // changes.
    tab->TimerMonitorTimer();
    EXPECT_EQ(LB2()->count(), 4) << "an unchanged set adds nothing";

    // Resolving is switched on and the name table filled before the click, so the click starts a
    // look-up for the remote address.
    Find<QCheckBox>("CBResolve")->setChecked(true);
    platform.HostNames["192.0.2.7"] = "host.example";
    ClickLine(0);
    EXPECT_EQ(Text("LabelState"), "TCP_STATE_ESTAB");
    EXPECT_EQ(Text("LabelLocalIP"), "10.0.0.5");
    EXPECT_EQ(Text("LabelRemoteIP"), "192.0.2.7");
    EXPECT_EQ(Text("LabelRemotePort"), "443");
    EXPECT_TRUE(Shown("ShapeLeft") && Shown("ShapeRight") && Shown("LabelHostName"));
    EXPECT_TRUE(Find<QPlainTextEdit>("ModMemo1")
                    ->toPlainText()
                    .startsWith("The TCP connection is in the ESTABLISHED"));
    // The look-up answers on its own thread; the window shows the name when it arrives.
    QTRY_COMPARE_WITH_TIMEOUT(Text("LabelHostName"), QString("host.example"), 20000);
    // Once the name has arrived, the time label no longer shows its placeholder.
    EXPECT_NE(Text("LabelDNSTime"), "Calculating ...");

    // Opens a location page built from the clicked line's remote address.
    tab->BitBtnIPLocationClick();
    ASSERT_EQ(services.Opened.size(), 1u);
    EXPECT_EQ(services.Opened[0], "https://ipinfo.io/192.0.2.7");

    // Row 1 is the separator line. It hides the remote computer's parts and gives the location
    // button no address, so Opened stays at one entry.
    ClickLine(1);
    EXPECT_FALSE(Shown("ShapeLeft") || Shown("ShapeRight") || Shown("LabelHostName"));
    tab->BitBtnIPLocationClick();
    EXPECT_EQ(services.Opened.size(), 1u) << "the separator line hides the remote address";

    // Stopping writes the log: four lines, each ending in a newline, with the separator written as
    // a space followed by CRLF.
    tab->BitBtnStopClick();
    EXPECT_FALSE(tab->MonitorRunning());
    EXPECT_EQ(Text("LabelStatus"), "MONITORING STOPPED, LOG SAVED");
    EXPECT_TRUE(Shown("BitBtnStart"));
    const auto bytes = ReadFileBytes(logFile);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::count(bytes->begin(), bytes->end(), '\n'), 4);
    EXPECT_NE(bytes->find(" \r\n"), std::string::npos);

    // With the log saved, Open log opens the file itself and shows no standard message.
    tab->BitBtnOpenLogClick();
    EXPECT_EQ(services.Opened.back(), logFile.string());
    EXPECT_TRUE(services.StandardMessages.empty());
}

TEST_F(NetworkMonitorTabFixture, AProcessThatEndsStopsTheMonitorWithItsMessages) {
    Choose("server");
    tab->BitBtnStartClick();
    tab->TimerMonitorTimer();
    // Marking PID 4321's bar slot inactive between ticks makes the next tick stop the monitor by
    // itself. Start comes back disabled, and the log is still written.
    bars.Slot(bars.Find(4321, "server")).Active = false;
    tab->TimerMonitorTimer();
    EXPECT_FALSE(tab->MonitorRunning());
    EXPECT_TRUE(Shown("BitBtnStart"));
    EXPECT_FALSE(Find<QPushButton>("BitBtnStart")->isEnabled());
    EXPECT_EQ(Text("LabelStatus"), "MONITORING STOPPED, LOG SAVED");
    EXPECT_EQ(services.StatusLines.back(), "TCP/UDP Monitoring auto stopped!");
    ASSERT_EQ(services.MessagesWithoutWaiting.size(), 1u);
    EXPECT_EQ(services.MessagesWithoutWaiting[0],
              "TCP/UDP Monitoring auto stopped, because process is no longer running! Please select another "
              "process "
              "from the list!");
    EXPECT_TRUE(fs::exists(folder / "tmp" / "20240315_143005_server.txt"));
}

// A log that cannot be written is never told as saved: the status and the message say what failed.
TEST_F(NetworkMonitorTabFixture, ALogThatCannotBeWrittenSaysSoAndWhy) {
    Choose("server");
    tab->BitBtnStartClick();
    tab->TimerMonitorTimer();
    const fs::path logFile = folder / "tmp" / "20240315_143005_server.txt";
    fs::create_directories(logFile);  // a folder in the file's place
    // The log path is now a folder, so the write fails. The status names the file, and Open log
    // reports a save error instead of opening anything.
    tab->BitBtnStopClick();
    const std::string status = test::WholeText(*Find("LabelStatus")).toStdString();
    EXPECT_TRUE(status.starts_with("MONITORING STOPPED, LOG NOT SAVED: ")) << status;
    EXPECT_NE(status.find(logFile.filename().string()), std::string::npos) << status;

    tab->BitBtnOpenLogClick();
    ASSERT_FALSE(services.StandardMessages.empty());
    EXPECT_TRUE(services.StandardMessages[0].starts_with("File Save Error!\n"))
        << services.StandardMessages[0];
}

// A listener's "any" addresses are absent: the click draws no remote computer and looks nothing up.
TEST_F(NetworkMonitorTabFixture, AListenerOnEveryAddressShowsNoRemoteComputer) {
    // Both listeners use the unspecified address at both ends, one IPv4 and one IPv6. With no UDP
    // entries, the list holds two lines and one separator.
    platform.Endpoints.Tcp = {{2, "0.0.0.0", 22, "0.0.0.0", 0, 4321}, {2, "::", 80, "::", 0, 4321}};
    platform.Endpoints.Udp.clear();
    Find<QCheckBox>("CBResolve")->setChecked(true);
    Choose("server");
    tab->BitBtnStartClick();
    tab->TimerMonitorTimer();
    ASSERT_EQ(LB2()->count(), 3);
    // Each listener line leaves out the any-address text, clears and hides the remote parts, and
    // gives the location button nothing to open.
    for (int row : {0, 1}) {
        EXPECT_EQ(LB2()->item(row)->text().count("0.0.0.0") + LB2()->item(row)->text().count("::"), 0)
            << LB2()->item(row)->text().toStdString();
        ClickLine(row);
        EXPECT_EQ(Text("LabelRemoteIP"), "");
        EXPECT_FALSE(Shown("ShapeRight") || Shown("LabelRemoteIP") || Shown("LabelHostName"));
        EXPECT_EQ(Text("LabelHostName"), "");
        tab->BitBtnIPLocationClick();
    }
    EXPECT_TRUE(services.Opened.empty());
}

TEST_F(NetworkMonitorTabFixture, StartDoesNothingWithoutTheEndpointTables) {
    // Without the endpoint tables, Start leaves the tab idle: no log name, no Stop button and no
    // start sound.
    tcp.Available = false;
    Choose("server");
    tab->BitBtnStartClick();
    EXPECT_FALSE(tab->MonitorRunning());
    EXPECT_TRUE(Shown("BitBtnStart"));
    EXPECT_FALSE(Shown("BitBtnStop"));
    EXPECT_EQ(Text("LabelLogFile"), "-");
    EXPECT_EQ(std::count(services.Sounds.begin(), services.Sounds.end(), "start.wav"), 0);
}

TEST_F(NetworkMonitorTabFixture, TheWindowHoldsTheTabAfterItsLogAndClosingLeavesTheMonitorOn) {
    // The detected-process window is built from Data(). The tab found inside it sits right after
    // the page named "TabSheeLog".
    Show(std::make_unique<TDetectedProcForm>(Data(), services, tcp));
    auto& form = static_cast<TDetectedProcForm&>(*window);
    const auto* pages = form.findChild<QTabWidget*>("PageControlInfo");
    const int index = pages->indexOf(tab);
    EXPECT_EQ(index, pages->indexOf(form.findChild<QWidget*>("TabSheeLog")) + 1);
    EXPECT_EQ(pages->tabText(index), "TCP UDP Advanced Monitor");

    Choose("server");
    tab->BitBtnStartClick();
    EXPECT_TRUE(form.MonitorRunning());
    // Closing while monitoring hides the window and warns once but leaves the monitor on. A later
    // tick still adds lines to the hidden tab.
    form.BitBtnCloseClick();
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(services.Messages.size(), 1u);
    EXPECT_TRUE(services.Messages[0].starts_with("TCP/UDP monitoring for selected process is still running"));
    EXPECT_TRUE(tab->MonitorRunning());
    tab->TimerMonitorTimer();
    EXPECT_EQ(LB2()->count(), 4) << "the hidden window still writes its log";
}

// A name server that never answers must not hold the program's end: the tab goes at once, the
// look-up is left in the resolver, and its late answer reaches nothing of the tab.
TEST_F(NetworkMonitorTabFixture, GoingAwayWhileALookUpHangsNeitherWaitsNorTakesTheLateAnswer) {
    using namespace std::chrono_literals;
    Choose("server");
    tab->BitBtnStartClick();
    tab->TimerMonitorTimer();
    Find<QCheckBox>("CBResolve")->setChecked(true);
    // Handing the gate to the platform lets the test see when the look-up is asked for and choose
    // when it is answered, through WaitUntilAsked, Release and WaitUntilAnswered.
    const auto gate = std::make_shared<HostNameGate>("late.example");
    platform.HeldHostNames = gate;
    ClickLine(0);
    // Makes sure the look-up is in flight before the tab goes.
    ASSERT_TRUE(gate->WaitUntilAsked(60s));
    EXPECT_EQ(Text("LabelHostName"), "Trying to get host name ...");

    // Should the tab wait for its look-up after all, this lets the look-up go in the end, so the
    // test fails rather than hangs.
    std::promise<void> testDone;
    std::thread watchdog([gate, done = testDone.get_future()] {
        if (done.wait_for(120s) == std::future_status::timeout) gate->Release();
    });
    // Destroys the window while the gate is closed. Had this waited for the look-up, only the
    // watchdog's Release after 120 s could end the wait, and Released would then read true.
    window.reset();
    EXPECT_FALSE(gate->Released()) << "the tab's end waited for the resolver";

    // Releases the look-up after the tab is gone. Fulfilling the promise then lets the watchdog
    // return at once so it can be joined.
    gate->Release();
    testDone.set_value();
    watchdog.join();
    ASSERT_TRUE(gate->WaitUntilAnswered(60s));
    // Anything the late answer posted would run now.
    for (int round = 0; round < 20; ++round) {
        // Twenty rounds of events with 5 ms sleeps give any call queued by the late answer the
        // chance to run.
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(5ms);
    }
}

}  // namespace
}  // namespace korvane
