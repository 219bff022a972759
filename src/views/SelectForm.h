#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "processes/ProcessBars.h"
#include "ui/BuiltOnShow.h"

namespace Ui {
class TSelectForm;
}

namespace korvane {

class ProcessSelection;
class WindowServices;

// The image names the per-process graph shows when it is limited to selected processes.
// The list itself belongs to the graph window; this window edits it and saves it.
class TSelectForm : public BuiltOnShow<QWidget> {
    Q_OBJECT

public:
    TSelectForm(ProcessSelection& selection, const ProcessBarTable& bars,
                const std::filesystem::path& programFolder, WindowServices& services,
                QWidget* parent = nullptr);
    ~TSelectForm() override;

signals:
    // The list changed: the graph lays itself out again.
    void SelectionChanged();

protected:
    void BuildContents() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void ComboFill();
    void MC1Click();
    void BitBtnAddClick();
    void BitBtnRemoveClick();
    void BitBtnSaveCloseClick();

    void ShowList(int selected);

    ProcessSelection& selection;
    const ProcessBarTable& bars;
    std::filesystem::path programFolder;
    std::unique_ptr<Ui::TSelectForm> ui;
    WindowServices& services;
};

}  // namespace korvane
