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

// The main panel: shows the figures of the monitoring cycle and runs it on its timer.
class TMainForm : public QWidget, public MonitorHost {
    Q_OBJECT

public:
    TMainForm(KorvaneContext& context, TDialogs& dialogs, QWidget* parent = nullptr);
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
    bool ShowGearFrame(int frame) override;
    void ShowMailArmed() override;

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
    std::unique_ptr<Ui::TMainForm> ui;
    TPictureCache pictures;
    MonitorCycle cycle;
    QTimer TimerDraw;
    bool shown = false;
    bool closed = false;
    QPoint dragOffset;
    bool manualDrag = false;
};

}  // namespace korvane
