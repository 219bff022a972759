#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "common/ProgramFolders.h"
#include "processes/ProcessList.h"
#include "ui/BuiltOnShow.h"
#include "ui/Pictures.h"
#include "views/ProcessListColumns.h"

class QMenu;

namespace Ui {
class TProcessListForm;
}

namespace korvane {

class ProcessListModel;
class TKillForm;
class WindowServices;

// The latest process snapshot as a sortable list, from which a process is scanned or terminated.
// Resizable, because its first showing fills the monitor of the main window; built at that showing.
class TProcessListForm : public BuiltOnShow<QWidget> {
    Q_OBJECT

public:
    // The program folder holds pic/ for the sort pictures and log/ for the virlogs.
    TProcessListForm(ProcessList& list, WindowServices& services, const ProgramFolders& folders,
                     QWidget* parent = nullptr);
    ~TProcessListForm() override;

    // The confirmation window of the program; without one the window makes its own.
    void SetKillWindow(TKillForm* window) { killWindow = window; }

    // Around a snapshot of the monitoring cycle: both act only while the window is shown and
    // Auto refresh is checked. Save keeps the selected PID and the scroll position and suspends
    // repainting; Restore re-sorts, selects the same process again and scrolls back.
    void SaveListState();
    void RestoreListState();
    // After every snapshot: the rows, the time stamp and the counts reach the shown window while
    // Auto refresh is on. Call it before RestoreListState.
    void RowsRefilled();
    // A supported antivirus product was detected.
    void ShowScanButtons();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void BuildContents() override;

private:
    void FormShow();
    void vListClick();
    void vListColumnClick(int column);
    void vListDblClick();
    bool vListKeyDown(int key);
    void CheckBoxUpdateClick();
    void BitBtnScanClick();
    void BitBtnScanMemClick();
    void BitBtnKillProcessClick();
    void BitBtnOpenClick();
    void BitBtnInfoClick();
    void BitBtnCloseClick();
    void ModEditFilterChange();
    // The header's menu: a column is shown while its entry is ticked; the choice is kept in its
    // file for the next run.
    void BuildColumnMenu();
    void ColumnMenuToggled(int column, bool shown);

    const ProcessListRow* SelectedRow() const;
    std::string SelectedPID() const;
    // Reloads the view from the rows and selects the row of pid again; false when it is gone.
    bool ReloadKeeping(const std::string& pid);
    void ShowTotal();
    // Selects the row of the list at index row, when the filter shows it.
    void SelectRow(std::size_t row);
    void ShowSortPicture();
    // Auto refresh is off while the list must stay still under a dialog or a scan start.
    void SetAutoRefresh(bool on);
    TKillForm& KillWindow();

    ProcessList& list;
    std::unique_ptr<Ui::TProcessListForm> ui;
    ProcessListModel* model = nullptr;
    WindowServices& services;
    std::filesystem::path dataFolder;
    TPictureCache pictures;
    TKillForm* killWindow = nullptr;
    bool scanButtonsShown = false;
    std::unique_ptr<TKillForm> ownKillWindow;
    bool placed = false;
    std::string savedPID;
    int savedVertical = 0;
    int savedHorizontal = 0;
    bool repaintSuspended = false;
    ProcessListColumnsRead columns;
    QMenu* columnMenu = nullptr;
};

}  // namespace korvane
