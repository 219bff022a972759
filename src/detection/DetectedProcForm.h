#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/Clock.h"
#include "common/PictureFormat.h"
#include "common/ProgramFolders.h"
#include "detection/DetectedCache.h"
#include "detection/DetectedEventLog.h"
#include "detection/DetectedList.h"
#include "detection/FingerprintStore.h"
#include "platform/Platform.h"
#include "processes/ProcessBars.h"
#include "ui/BuiltOnShow.h"
#include "ui/ListPlace.h"
#include "ui/Pictures.h"

namespace Ui {
class TDetectedProcForm;
}

namespace korvane {

class DetectedListModel;
class EventLogModel;
class TcpAvailability;
class TNetworkMonitorTab;
class WindowServices;

// What the window reads and changes: the cache, its event log, the files of the executables.
struct DetectedWindowData {
    DetectedCache& Cache;
    DetectedEventLog& Log;
    Platform& OS;
    Clock& Time;
    NumberSeparators Separators;
    // The pictures come from the program folder; the icons, lists and logs go to the data folder.
    ProgramFolders Folders;
    // The running processes the network monitor tab chooses from and watches.
    const ProcessBarTable& Bars;
    // The fingerprints of the executables' contents and their changes.
    const FingerprintStore& Fingerprints;
};

// Every executable ever detected, with its details, the event log and the network monitor.
// Resizable, because its first showing fills the monitor of the main window. Its controls are built
// at the first showing; until then the status text and the log's selection are kept for it.
class TDetectedProcForm : public BuiltOnShow<QWidget> {
    Q_OBJECT

public:
    // tcp tells the network monitor tab whether the endpoint tables can be read.
    TDetectedProcForm(const DetectedWindowData& data, WindowServices& services, const TcpAvailability& tcp,
                      QWidget* parent = nullptr);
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

    // The network monitor of the window's last tab watches a process; it goes on while the window
    // is hidden.
    bool MonitorRunning() const;

signals:
    // The endpoint lists of every record are to be emptied and refilled at the next snapshot.
    void TcpRefreshRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void BuildContents() override;

private:
    void FormCreate();
    void FormShow();
    void ShowSortPicture();
    void ShowFileDescription(const DetectedDetails& details);
    // The changed executables' tab, rewritten only when its lines changed so its scroll stays.
    void ShowChangedExecutables();
    int SelectedIndex() const;
    const DetectedRow* SelectedRow() const;
    void SelectRow(int index);
    void SelectLastLogLine();
    void SelectLoadedLogLine();
    bool SearchLog(int from);
    void SetSearchLabel(const char* text, bool paintNow = false);
    bool TakesPartInRefresh() const;
    std::array<int, DetectedListColumns> ColumnWidths() const;

    DetectedWindowData data;
    WindowServices& services;
    const TcpAvailability& tcp;
    std::unique_ptr<Ui::TDetectedProcForm> ui;
    TPictureCache pictures;
    DetectedListModel* model = nullptr;
    EventLogModel* logModel = nullptr;
    TNetworkMonitorTab* monitorTab = nullptr;
    bool placed = false;
    // What the detection pass told the window before it was built.
    std::optional<std::string> statusText;
    bool logSelectsLast = false;

    // The window's state as the list and its details need it.
    int SortColumn = 0;
    std::array<int, DetectedListColumns> Tags{};
    int ShownRow = 0;
    std::int32_t MaxActivityIndex = 0;

    ListPlace saved;
    int savedSlot = -1;     // the record selected before a refresh
    int savedTopSlot = -1;  // the record at the top of the view before a refresh
};

}  // namespace korvane
