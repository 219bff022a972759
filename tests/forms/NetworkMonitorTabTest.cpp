#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "DetectedWindowParts.h"
#include "ShownText.h"
#include "common/TextFile.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The monitor tab over a machine where "server" (PID 4321) holds one connection and one UDP
// socket, and "other" runs beside it.
struct NetworkMonitorTabFixture : ::testing::Test, test::DetectedWindowParts {
    std::unique_ptr<TDetectedProcForm> form;
    bool tcpAvailable = true;

    void SetUp() override {
        bars.CreateBarObjects(4321, "server", 0);
        bars.CreateBarObjects(99, "other", 0);
        platform.Endpoints.Tcp = {{5, "10.0.0.5", 50000, "192.0.2.7", 443, 4321}, {2, "", 22, "", 0, 99}};
        platform.Endpoints.Udp = {{"", 5353, 4321}};
        form = std::make_unique<TDetectedProcForm>(Data(), services);
        form->SetTcpAvailability([this] { return tcpAvailable; });
        form->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override { form.reset(); }

    template <class T = QLabel>
    T* Find(const char* name) const {
        return form->findChild<T*>(name);
    }
    QString Text(const char* name) const { return Find(name)->text(); }
    QListWidget* LB2() const { return Find<QListWidget>("LB2"); }
    bool Shown(const char* name) const { return !Find<QWidget>(name)->isHidden(); }

    void Choose(const char* image) {
        form->MC1DropDown();
        auto* chooser = Find<QComboBox>("MC1");
        for (int i = 0; i < chooser->count(); ++i)
            if (chooser->itemText(i).startsWith(image)) chooser->setCurrentIndex(i);
        form->MC1Click();
    }
    void ClickLine(int row) {
        LB2()->setCurrentRow(row);
        form->LB2Click();
    }
};

TEST_F(NetworkMonitorTabFixture, StartTickClickAndStopSavesTheLogInTmp) {
    Choose("server");
    EXPECT_EQ(Text("LabelPID"), "4321");
    EXPECT_EQ(Text("LabelImage"), "server");
    EXPECT_EQ(Text("LabelLogFile"), "-");
    EXPECT_EQ(Find<QComboBox>("MC1")->count(), 2);

    form->BitBtnStartClick();
    ASSERT_TRUE(form->MonitorRunning());
    EXPECT_EQ(Text("LabelStatus"), "PLEASE WAIT...");
    EXPECT_TRUE(Shown("BitBtnStop"));
    EXPECT_FALSE(Shown("BitBtnStart"));
    EXPECT_FALSE(Find<QComboBox>("MC1")->isEnabled());
    const fs::path logFile = folder / "tmp" / "20240315_143005_server.txt";
    EXPECT_EQ(Text("LabelLogFile").toStdString(), logFile.string());

    form->TimerMonitorTimer();
    EXPECT_EQ(platform.EndpointCalls, 1) << "one read of the endpoints per tick";
    ASSERT_EQ(LB2()->count(), 4) << "the TCP set and the UDP set, each with its one-space line";
    EXPECT_TRUE(LB2()->item(0)->text().startsWith("TCP State: [5] TCP_STATE_ESTAB"));
    EXPECT_EQ(LB2()->item(1)->text(), " ");
    EXPECT_EQ(Text("LabelStatus"), "TCP ACTIVITY FOUND | UDP ACTIVITY FOUND");
    EXPECT_EQ(Text("LabelCount"), "4");
    EXPECT_EQ(std::count(services.Sounds.begin(), services.Sounds.end(), "tcp-activity.wav"), 2);
    EXPECT_EQ(services.StatusLines.back(), "NET activity server");

    form->TimerMonitorTimer();
    EXPECT_EQ(LB2()->count(), 4) << "an unchanged set adds nothing";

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
    EXPECT_NE(Text("LabelDNSTime"), "Calculating ...");

    form->BitBtnIPLocationClick();
    ASSERT_EQ(services.Opened.size(), 1u);
    EXPECT_EQ(services.Opened[0], "https://ipinfo.io/192.0.2.7");

    ClickLine(1);
    EXPECT_FALSE(Shown("ShapeLeft") || Shown("ShapeRight") || Shown("LabelHostName"));
    form->BitBtnIPLocationClick();
    EXPECT_EQ(services.Opened.size(), 1u) << "the separator line hides the remote address";

    form->BitBtnStopClick();
    EXPECT_FALSE(form->MonitorRunning());
    EXPECT_EQ(Text("LabelStatus"), "MONITORING STOPPED, LOG SAVED");
    EXPECT_TRUE(Shown("BitBtnStart"));
    const auto bytes = ReadFileBytes(logFile);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::count(bytes->begin(), bytes->end(), '\n'), 4);
    EXPECT_NE(bytes->find(" \r\n"), std::string::npos);

    form->BitBtnOpenLogClick();
    EXPECT_EQ(services.Opened.back(), logFile.string());
    EXPECT_TRUE(services.StandardMessages.empty());
}

TEST_F(NetworkMonitorTabFixture, AProcessThatEndsStopsTheMonitorWithItsMessages) {
    Choose("server");
    form->BitBtnStartClick();
    form->TimerMonitorTimer();
    bars.Slot(bars.Find(4321, "server")).Active = false;
    form->TimerMonitorTimer();
    EXPECT_FALSE(form->MonitorRunning());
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
    form->BitBtnStartClick();
    form->TimerMonitorTimer();
    const fs::path logFile = folder / "tmp" / "20240315_143005_server.txt";
    fs::create_directories(logFile);  // a folder in the file's place
    form->BitBtnStopClick();
    const std::string status = test::WholeText(*Find("LabelStatus")).toStdString();
    EXPECT_TRUE(status.starts_with("MONITORING STOPPED, LOG NOT SAVED: ")) << status;
    EXPECT_NE(status.find(logFile.filename().string()), std::string::npos) << status;

    form->BitBtnOpenLogClick();
    ASSERT_FALSE(services.StandardMessages.empty());
    EXPECT_TRUE(services.StandardMessages[0].starts_with("File Save Error!\n"))
        << services.StandardMessages[0];
}

// A listener's "any" addresses are absent: the click draws no remote computer and looks nothing up.
TEST_F(NetworkMonitorTabFixture, AListenerOnEveryAddressShowsNoRemoteComputer) {
    platform.Endpoints.Tcp = {{2, "0.0.0.0", 22, "0.0.0.0", 0, 4321}, {2, "::", 80, "::", 0, 4321}};
    platform.Endpoints.Udp.clear();
    Find<QCheckBox>("CBResolve")->setChecked(true);
    Choose("server");
    form->BitBtnStartClick();
    form->TimerMonitorTimer();
    ASSERT_EQ(LB2()->count(), 3);
    for (int row : {0, 1}) {
        EXPECT_EQ(LB2()->item(row)->text().count("0.0.0.0") + LB2()->item(row)->text().count("::"), 0)
            << LB2()->item(row)->text().toStdString();
        ClickLine(row);
        EXPECT_EQ(Text("LabelRemoteIP"), "");
        EXPECT_FALSE(Shown("ShapeRight") || Shown("LabelRemoteIP") || Shown("LabelHostName"));
        EXPECT_EQ(Text("LabelHostName"), "");
        form->BitBtnIPLocationClick();
    }
    EXPECT_TRUE(services.Opened.empty());
}

TEST_F(NetworkMonitorTabFixture, StartDoesNothingWithoutTheEndpointTables) {
    tcpAvailable = false;
    Choose("server");
    form->BitBtnStartClick();
    EXPECT_FALSE(form->MonitorRunning());
    EXPECT_TRUE(Shown("BitBtnStart"));
    EXPECT_FALSE(Shown("BitBtnStop"));
    EXPECT_EQ(Text("LabelLogFile"), "-");
    EXPECT_EQ(std::count(services.Sounds.begin(), services.Sounds.end(), "start.wav"), 0);
}

TEST_F(NetworkMonitorTabFixture, ClosingWhileMonitoringWarnsAndTheMonitorGoesOn) {
    Choose("server");
    form->BitBtnStartClick();
    form->BitBtnCloseClick();
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(services.Messages.size(), 1u);
    EXPECT_TRUE(services.Messages[0].starts_with("TCP/UDP monitoring for selected process is still running"));
    EXPECT_TRUE(form->MonitorRunning());
    form->TimerMonitorTimer();
    EXPECT_EQ(LB2()->count(), 4) << "the hidden window still writes its log";
}

}  // namespace
}  // namespace korvane
