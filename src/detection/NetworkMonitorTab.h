#pragma once

#include <QWidget>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/Clock.h"
#include "common/ProgramFolders.h"
#include "detection/NetworkMonitor.h"
#include "detection/ReverseLookup.h"
#include "platform/Platform.h"
#include "ui/Pictures.h"

namespace Ui {
class TNetworkMonitorTab;
}

class QTimer;
class QThreadPool;

namespace korvane {

class TcpAvailability;
class WindowServices;

// The "TCP UDP Advanced Monitor" tab of the detected-process window: watches the endpoints of one
// chosen running process, writes their changes to an activity log in tmp, and shows the
// connection of a clicked line with the remote computer's name. Its timer goes on while the
// window is hidden.
class TNetworkMonitorTab : public QWidget {
    Q_OBJECT

public:
    // While tcp says the endpoint tables cannot be read, Start does nothing.
    TNetworkMonitorTab(Platform& platform, Clock& clock, const ProgramFolders& folders,
                       const ProcessBarTable& bars, WindowServices& services, const TcpAvailability& tcp,
                       QWidget* parent = nullptr);
    // Returns at once even while a look-up is still in the resolver: see the destructor.
    ~TNetworkMonitorTab() override;

    void MC1DropDown();
    void MC1Click();
    void BitBtnStartClick();
    void BitBtnStopClick();
    void TimerMonitorTimer();
    void BitBtnOpenLogClick();
    void LB2Click();
    void CBResolveClick();
    void BitBtnIPLocationClick();
    void ResolveHostName(const std::string& ip, bool allowed);
    bool MonitorRunning() const { return monitor.Monitoring(); }

private:
    void ClearConnectionDetails();
    void ShowTrafficLight(bool on);
    void DropLookup();
    void ShowLookup(std::uint64_t ticket, const std::optional<std::string>& name, std::int64_t elapsedMs);

    Platform& os;
    Clock& time;
    std::filesystem::path dataFolder;
    const ProcessBarTable& bars;
    WindowServices& services;
    const TcpAvailability& tcp;
    std::unique_ptr<Ui::TNetworkMonitorTab> ui;
    TPictureCache pictures;

    NetworkMonitor monitor;
    QTimer* TimerMonitor = nullptr;
    std::filesystem::path monitorLogPath;
    std::optional<bool> trafficLightOn;

    // The reverse look-ups run on threads of their own so a slow resolver never stops the window;
    // their answers come back through the channel, which the destructor closes first.
    LookupTickets lookups;
    std::chrono::steady_clock::time_point lookupStart;
    std::shared_ptr<LookupChannel> answers;
    std::unique_ptr<QThreadPool> lookupThreads;
};

}  // namespace korvane
