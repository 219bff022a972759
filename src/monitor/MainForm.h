#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>

#include "monitor/KorvaneContext.h"
#include "monitor/MonitorCycle.h"
#include "monitor/MonitorHost.h"
#include "ui/Pictures.h"

namespace Ui {
class TMainForm;
}

namespace korvane {

class TDialogs;
class TCPUForm;
class TSoundPlayer;

// The main panel: shows the figures of the monitoring cycle and runs it on its timer.
class TMainForm : public QWidget, public MonitorHost {
    Q_OBJECT

public:
    TMainForm(KorvaneContext& context, TDialogs& dialogs, TSoundPlayer& sounds, QWidget* parent = nullptr);
    ~TMainForm() override;

    // MonitorHost
    void ShowMessageDialog(const std::string& text) override;
    void SetInfo(const std::string& text) override;
    void SetWarning(const std::string& text) override;
    void ShowCpuStep(const CpuStepView& view) override;
    void ShowMemory(const MemoryView& view, bool indicatorsVisible) override;
    void ShowGraph(const HistoryGraph& graph, const GraphView& view) override;
    void ShowProcessStep(const ProcessStepView& view) override;
    void ShowRuntime(const std::string& text) override;
    void PlaySound(const std::string& file) override;
    bool ShowGearFrame(int frame) override;
    void ShowMailArmed() override;
    bool CpuWindowVisible() const override;
    void ShowCpuWindow(const CpuWindowView& view) override;
    void ShowCpuLogRecords(std::size_t records) override;

    // The CPU statistics window, created after this one; its selector follows this one's.
    void SetCpuWindow(TCPUForm* form) { cpuForm = form; }
    void SelectCoreFromCpuWindow(int index);

    void TimerDrawTimer();
    void MCCPUSelectClick();
    bool TimerDrawActive() const { return TimerDraw.isActive(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void LoadStartPictures();
    void FillMonitorTable();
    void AskInvitationQuestion();
    void InstallDragHandlers();
    void RaiseOverlays();
    bool LoadPic(const char* control, const std::string& file);

    KorvaneContext& ctx;
    TDialogs& dialogs;
    TSoundPlayer& sounds;
    std::unique_ptr<Ui::TMainForm> ui;
    TPictureCache pictures;
    MonitorCycle cycle;
    QTimer TimerDraw;
    TCPUForm* cpuForm = nullptr;
    bool shown = false;
    bool closed = false;
    QPoint dragOffset;
    bool manualDrag = false;
};

}  // namespace korvane
