#pragma once

#include <QWidget>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/Clock.h"
#include "common/PictureFormat.h"
#include "detection/DetectedCache.h"
#include "detection/DetectedEventLog.h"
#include "detection/DetectedList.h"
#include "detection/NetworkMonitor.h"
#include "detection/ReverseLookup.h"
#include "platform/Platform.h"
#include "ui/ListPlace.h"
#include "ui/Pictures.h"

namespace Ui {
class TDetectedProcForm;
}

class QTimer;
class QThreadPool;

namespace korvane {

class DetectedListModel;
class EventLogModel;
class WindowServices;

// What the window reads and changes: the cache, its event log, the files of the executables.
struct DetectedWindowData {
    DetectedCache& Cache;
    DetectedEventLog& Log;
    Platform& OS;
    Clock& Time;
    NumberSeparators Separators;
    std::filesystem::path ProgramFolder;
    // The running processes the network monitor chooses from and watches.
    const ProcessBarTable& Bars;
};

// Every executable ever detected, with its details, the event log and the network monitor.
// Resizable, because its first showing fills the monitor of the main window.
class TDetectedProcForm : public QWidget {
    Q_OBJECT

public:
    TDetectedProcForm(const DetectedWindowData& data, WindowServices& services, QWidget* parent = nullptr);
    ~TDetectedProcForm() override;

    // The detection pass: the status text (painted at once while the window is shown), lines added
    // to the event log, and the details that must reload at the next selection.
    void ShowStatus(const std::string& text);
    void EventLogGrew(bool selectLast);
    void DetailsOutdated() { ShownRow = 0; }
    // The event log was read at start: its lines, and the selected one.
    void EventLogLoaded();

    // The monitoring cycle keeps a refreshed list in place around every process snapshot. Both act
    // only while the window is visible and Auto refresh is checked.
    void SaveListState();
    void RestoreListState();

    void RebuildDetectedList();
    void SortDetectedList();
    // Writes the day's DetectedList file; not silent: with its sounds and messages.
    void ExportDetectedList(bool silent);

    // The handlers of the window's controls.
    void RBClick(DetectedView view);
    void vListColumnClick(int column);
    void vListSelectItem();
    void BitBtnClearCacheClick();
    void BitBtnExportClick() { ExportDetectedList(false); }
    void BitBtnOpenClick();
    void BitBtnInfoClick();
    void BitBtnCloseClick();
    void BitBtnMemUsageResetClick();
    void SuperEditSearchKeyUp(int key);
    void BitBtnFindNextClick();
    // "Refresh TCP" and F4 of the list.
    void BitBtnTCPRefreshClick();

    // Whether the endpoint tables can be read; until told, they cannot, and Start does nothing.
    void SetTcpAvailability(std::function<bool()> available) { tcpAvailable = std::move(available); }

    // The network monitor tab. Its timer goes on while the window is hidden.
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

signals:
    // The endpoint lists of every record are to be emptied and refilled at the next snapshot.
    void TcpRefreshRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void ShowSortPicture();
    void ShowFileDescription(const DetectedDetails& details);
    int SelectedIndex() const;
    const DetectedRow* SelectedRow() const;
    void SelectRow(int index);
    void SelectLastLogLine();
    bool SearchLog(int from);
    void SetSearchLabel(const char* text, bool paintNow = false);
    bool TakesPartInRefresh() const;
    std::array<int, DetectedListColumns> ColumnWidths() const;
    void MonitorCreate();
    void ClearConnectionDetails();
    void ShowTrafficLight(bool on);
    void DropLookup();
    void ShowLookup(std::uint64_t ticket, const std::optional<std::string>& name, std::int64_t elapsedMs);

    DetectedWindowData data;
    WindowServices& services;
    std::unique_ptr<Ui::TDetectedProcForm> ui;
    TPictureCache pictures;
    DetectedListModel* model = nullptr;
    EventLogModel* logModel = nullptr;
    bool placed = false;

    // The window's state as the list and its details need it.
    int SortColumn = 0;
    std::array<int, DetectedListColumns> Tags{};
    int ShownRow = 0;
    std::int32_t MaxActivityIndex = 0;

    ListPlace saved;
    int savedSlot = -1;     // the record selected before a refresh
    int savedTopSlot = -1;  // the record at the top of the view before a refresh

    // The network monitor and its reverse look-ups, which run on a thread of their own so a slow
    // resolver never stops the window.
    std::function<bool()> tcpAvailable = [] { return false; };
    NetworkMonitor monitor;
    QTimer* TimerMonitor = nullptr;
    std::filesystem::path monitorLogPath;
    std::optional<bool> trafficLightOn;
    LookupTickets lookups;
    std::chrono::steady_clock::time_point lookupStart;
    std::unique_ptr<QThreadPool> lookupThreads;
};

}  // namespace korvane
