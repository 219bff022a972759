#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "processes/ProcessBars.h"

namespace Ui {
class TSelectForm;
}

namespace korvane {

class ProcessSelection;

// What the window asks of the rest of the program. An unset hook does nothing.
struct SelectHooks {
    std::function<void(const std::string& file)> PlaySound;  // a file of the wav folder
    std::function<void()> SelectionChanged;                  // the graph lays itself out again
};

// The image names the per-process graph shows when it is limited to selected processes.
// The list itself belongs to the graph window; this window edits it and saves it.
class TSelectForm : public QWidget {
    Q_OBJECT

public:
    TSelectForm(ProcessSelection& selection, const ProcessBarTable& bars,
                const std::filesystem::path& programFolder, QWidget* parent = nullptr);
    ~TSelectForm() override;

    void SetHooks(SelectHooks callbacks) { hooks = std::move(callbacks); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void ComboFill();
    void MC1Click();
    void BitBtnAddClick();
    void BitBtnRemoveClick();
    void BitBtnSaveCloseClick();

    void PlaySound(const std::string& file) const;
    void SelectionChanged() const;
    void ShowList(int selected);

    ProcessSelection& selection;
    const ProcessBarTable& bars;
    std::filesystem::path programFolder;
    std::unique_ptr<Ui::TSelectForm> ui;
    SelectHooks hooks;
};

}  // namespace korvane
