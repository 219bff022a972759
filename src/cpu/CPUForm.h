#pragma once

#include <QWidget>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cpu/CpuLog.h"
#include "cpu/CpuName.h"
#include "cpu/CpuStatistics.h"
#include "settings/Settings.h"

class QLabel;

namespace Ui {
class TCPUForm;
}

namespace korvane {

class TShape;

// What the window asks of the rest of the program. An unset hook does nothing (ShellOpen fails).
struct CpuFormHooks {
    std::function<void(const std::string& file)> PlaySound;  // a file of the wav folder
    std::function<bool(const std::string& path)> ShellOpen;
    std::function<void(const std::string& text)> ShowStandardMessage;
    // The user chose a core here: the main window selects the same index and runs its own handler.
    std::function<void(int index)> CoreSelected;
    std::function<void(const std::string& text)> SetStatusLine;  // the main window's status line
};

// How the samples of the selected core spread over the usage bands, with its current and highest usage
// and the threshold log switch.
class TCPUForm : public QWidget {
    Q_OBJECT

public:
    TCPUForm(CpuStatistics& cpu, CpuLog& log, Settings& options, QWidget* parent = nullptr);
    ~TCPUForm() override;

    void SetHooks(CpuFormHooks callbacks) { hooks = std::move(callbacks); }

    void SetProcessorTexts(const CpuNameTexts& texts);
    void FillSelector(const std::vector<std::string>& items, int selected);
    // Follows the main window's selector; nothing is reported back.
    void SelectCore(int index);
    void ShowStatistics(const CpuWindowView& view);
    void ShowRecordCount(std::size_t records);
    // The log switch and threshold list take the options' values, e.g. after the settings were read.
    void ShowOptions();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void MCCPUSelectClick();
    void ModComboCPULogClick();
    void CheckBoxCPULogClick();
    void BitBtnResetStatClick();
    void BitBtnResetMaxClick();
    void BitBtnOpenLogClick();
    void BitBtnCloseClick();

    void PlaySound(const std::string& file) const;
    void ShowSelectedCoreText();

    CpuStatistics& cpu;
    CpuLog& log;
    Settings& options;
    std::unique_ptr<Ui::TCPUForm> ui;
    CpuFormHooks hooks;
    std::array<TShape*, CpuBandCount> bandShapes{};
    std::array<QLabel*, CpuBandCount> bandLabels{};
    bool placed = false;
};

}  // namespace korvane
