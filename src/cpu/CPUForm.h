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
#include "ui/BuiltOnShow.h"

class QLabel;

namespace Ui {
class TCPUForm;
}

namespace korvane {

class TShape;
class WindowServices;

// How the samples of the selected core spread over the usage bands, with its current and highest usage
// and the threshold log switch. The controls are built at the first showing; until then the
// processor's names and the core selector's items are kept for them.
class TCPUForm : public BuiltOnShow<QWidget> {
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
    void BuildContents() override;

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
    void ShowSelector();

    CpuStatistics& cpu;
    CpuLog& log;
    Settings& options;
    WindowServices& services;
    std::unique_ptr<Ui::TCPUForm> ui;
    std::array<TShape*, CpuBandCount> bandShapes{};
    std::array<QLabel*, CpuBandCount> bandLabels{};
    bool placed = false;
    CpuNameTexts processorTexts;
    std::vector<std::string> selectorItems;
    int selectedCore = -1;
};

}  // namespace korvane
