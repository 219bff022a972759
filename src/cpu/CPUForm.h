#pragma once

#include <QWidget>
#include <array>
#include <cstddef>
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
class WindowServices;

// How the samples of the selected core spread over the usage bands, with its current and highest usage
// and the threshold log switch.
class TCPUForm : public QWidget {
    Q_OBJECT

public:
    TCPUForm(CpuStatistics& cpu, CpuLog& log, Settings& options, WindowServices& services,
             QWidget* parent = nullptr);
    ~TCPUForm() override;

    void SetProcessorTexts(const CpuNameTexts& texts);
    void FillSelector(const std::vector<std::string>& items, int selected);
    // Follows the main window's selector; nothing is reported back.
    void SelectCore(int index);
    void ShowStatistics(const CpuWindowView& view);
    void ShowRecordCount(std::size_t records);
    // The log switch and threshold list take the options' values, e.g. after the settings were read.
    void ShowOptions();

signals:
    // The user chose a core here: the main window selects the same index and runs its own handler.
    void CoreSelected(int index);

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

    void ShowSelectedCoreText();

    CpuStatistics& cpu;
    CpuLog& log;
    Settings& options;
    WindowServices& services;
    std::unique_ptr<Ui::TCPUForm> ui;
    std::array<TShape*, CpuBandCount> bandShapes{};
    std::array<QLabel*, CpuBandCount> bandLabels{};
    bool placed = false;
};

}  // namespace korvane
