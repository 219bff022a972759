#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "common/ProgramFolders.h"
#include "ui/BuiltOnShow.h"
#include "ui/ListPlace.h"
#include "views/TopListReader.h"

namespace Ui {
class TTopProcForm;
}

namespace korvane {

class Clock;
class TopListModel;
class WindowServices;

// The day's history of top processes, read from the day's TopList file.
// Resizable, because its first showing fills the monitor of the main window; built at that showing.
class TTopProcForm : public BuiltOnShow<QWidget> {
    Q_OBJECT

public:
    TTopProcForm(const ProgramFolders& folders, Clock& clock, WindowServices& services,
                 QWidget* parent = nullptr);
    ~TTopProcForm() override;

    // Fills the list from today's file; true when the file could be opened.
    bool LoadTopList();
    // The monitoring cycle keeps a refreshed list in place around every process snapshot. Both act
    // only while the window is visible and Auto refresh is checked.
    void SaveListState();
    void RestoreListState();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void BuildContents() override;

private:
    void FormShow();
    void vListClick();
    void CheckBoxUpdateClick();
    void BitBtnCSVClick();
    void BitBtnOpenClick();
    void BitBtnInfoClick();
    void BitBtnCloseClick();

    bool TakesPartInRefresh() const;
    int SelectedIndex() const;
    void SelectRow(int index);
    const TopListRow* SelectedRow() const;

    std::filesystem::path dataFolder;
    std::filesystem::path pictureFolder;
    Clock& clock;
    std::unique_ptr<Ui::TTopProcForm> ui;
    TopListReader reader;
    TopListModel* model = nullptr;
    WindowServices& services;
    bool placed = false;

    // The list's place between SaveListState and RestoreListState.
    ListPlace saved;
};

}  // namespace korvane
