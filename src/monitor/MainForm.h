#pragma once

#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "antivirus/AntivirInfo.h"
#include "common/Clock.h"
#include "common/RandomSource.h"
#include "cpu/CpuSampler.h"
#include "cpu/CpuStatistics.h"
#include "monitor/MainMenu.h"
#include "monitor/MemoryStatistics.h"
#include "monitor/MonitorCycle.h"
#include "monitor/MonitorHost.h"
#include "monitor/MonitorSession.h"
#include "monitor/MonitorTable.h"
#include "monitor/StressObjects.h"
#include "monitor/StressTest.h"
#include "ui/DialogServices.h"
#include "ui/PanelServices.h"
#include "ui/Pictures.h"
#include "ui/ShellServices.h"
#include "warnings/WarningReport.h"

class QLabel;
class QToolButton;

namespace Ui {
class TMainForm;
}

namespace korvane {

class TAntivirInfoForm;
class TCPUForm;
class TDetectedProcForm;
class TMatrixForm;
class TProcessListForm;
class TSettingsForm;
struct HistoryMaxima;
class TTopProcForm;
struct AutorunView;

// The main panel: shows the figures of the monitoring cycle and times it. The session and the
// cycle themselves are the program's (they drive every subsystem, and the subsystems show on this
// window): they answer the panel's signals.
// The part of the run that the panel reads and changes.
struct PanelData {
    // The pictures and the stress test's picture come from the program folder; the panel's files
    // and the folders it opens are in the data folder.
    std::filesystem::path ProgramFolder;
    std::filesystem::path DataFolder;
    Settings& Options;
    MonitorState& State;
    CpuSampler& Sampler;
    CpuStatistics& Cpu;
    const MemoryStatistics& Memory;
    Clock& Time;
    RandomSource& Random;
    NumberSeparators Separators;
};

class TMainForm : public QWidget, public MonitorHost, public PanelServices {
    Q_OBJECT

public:
    TMainForm(const PanelData& data, DialogServices& services, ShellServices& shell,
              QWidget* parent = nullptr);
    ~TMainForm() override;

    // Whether the panel has been closed, which ends the program.
    bool Closed() const { return closed_; }

    // PanelServices
    void SetStatusLine(const std::string& text) override { SetInfo(text); }
    const QWidget* MainWindow() const override { return this; }

    // The desktop's monitors, in its order, as the session's start reads them.
    std::vector<MonitorInfo> DesktopMonitors() const;
    // The rest of the first showing, with what the session's start gave; starts the timer.
    void ShowStart(const SessionStartView& view);
    // The files the close sequence could not write.
    void ShowCloseErrors(const std::vector<std::string>& errors);

    // MonitorHost
    void SetInfo(const std::string& text) override;
    void SetWarning(const std::string& text) override;
    void ShowCpuStep(const CpuStepView& view) override;
    void RefillCoreSelectors(const std::vector<std::string>& items, int selected) override;
    void ShowMemory(const MemoryView& view, bool indicatorsVisible) override;
    void ShowGraph(const HistoryGraph& graph, const GraphView& view) override;
    void ShowProcessStep(const ProcessStepView& view) override;
    void ShowRuntime(const std::string& text) override;
    bool ShowGearFrame(int frame) override;
    void ShowMailArmed() override;
    // A report was made: the red mail icon, drawn at once.
    void ShowMailPausing();
    // The captions a warning report quotes.
    void FillReportLabels(ReportFigures& figures) const;
    bool CpuWindowVisible() const override;
    void ShowCpuWindow(const CpuWindowView& view) override;
    void ShowCpuLogRecords(std::size_t records) override;
    void ShowProcessIndicators(const ProcessIndicatorsView& view) override;
    void SaveListWindows() override;
    void RestoreListWindows() override;
    void ProcessSnapshotTaken() override;
    void ShowAntivirusMark(const TAntivirInfo& info) override;

    // The side windows, created after this one. The CPU window's selector follows this one's.
    struct SideWindows {
        TCPUForm* CPU = nullptr;
        TTopProcForm* TopProc = nullptr;
        TProcessListForm* ProcList = nullptr;
        TMatrixForm* Matrix = nullptr;
        TDetectedProcForm* Detected = nullptr;
        TSettingsForm* Settings = nullptr;
        QDialog* About = nullptr;
        QDialog* Terms = nullptr;
        TAntivirInfoForm* AntivirInfo = nullptr;
    };
    void SetSideWindows(const SideWindows& windows);
    // A line was added to the detection event log outside the detection: the detected-process
    // window shows it.
    void DetectedEventLogGrew();
    // The newest detected process and its hint.
    void ShowRecentlyDetected(const std::string& label, const std::string& hint);
    void StartRandomAnimation() override;

    // The menu and its buttons.
    void ImageCtrlMouseEnter();
    void ImageCtrlMouseMove();
    void ImageCtrlMouseLeave();
    void TimerBtnAutoHideTimer();
    void CheckBoxMenuVisibleClick();
    void BitBtnPauseClick();
    void BitBtnPlayClick();
    void BitBtnCopyClick();
    void BitBtnMinimizeClick();
    void Label1Click();
    void ImageAntivirClick();
    void ImageTitleDblClick();
    void TimerAnimateTimer();
    void BitBtnStartTestClick();
    void BitBtnStopTestClick();
    void TimerDebugTimer();
    const StressTest& Stress() const { return stress; }
    // The graph's display options, at the first showing and as the settings window applies them.
    void ApplyGraphOptions(const GraphOptionView& view);
    void CheckBoxBackgroundClick();
    const MainMenu& Menu() const { return menu; }
    void SelectCoreFromCpuWindow(int index);
    // What the settings window's options change on this window and the other list windows.
    void ApplyOnTop(bool onTop);
    void ShowSoundIcon();
    void ShowAutorun(const AutorunView& view);
    void ShowMailIcon(bool armed);

    void TimerDrawTimer();
    void MCCPUSelectClick();
    bool TimerDrawActive() const { return TimerDraw.isActive(); }

signals:
    // The first showing: the session starts, and its view comes back through ShowStart.
    void FirstShowing();
    // The draw timer: one step of the monitoring cycle.
    void CycleStep();
    // The close, once the timer has stopped: the session writes its files, and the errors come
    // back through ShowCloseErrors.
    void Closing();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    bool closed_ = false;
    void LoadStartPictures();
    // The settings step of the first showing, after the session has read the files.
    void ApplySettings(const SessionStartView& view);
    void FillCoreSelectors(const std::vector<std::string>& items, int selected);
    // The graph's background picture; none hides it.
    void ShowBackground(const std::optional<std::string>& picture);
    void InstallDragHandlers();
    void RaiseOverlays();
    bool LoadPic(QLabel& image, const std::string& file);
    // The menu's picture buttons, with or without the two pairs (play and pause, start and stop test).
    std::vector<QToolButton*> MenuButtons(bool withPairs) const;
    // ImageAB .. ImageAB4, in the order of the animation tracks.
    std::array<QLabel*, 4> AnimationImages() const;

    // The historical maxima the settings window shows.
    HistoryMaxima Maxima() const;

    PanelData data;
    DialogServices& services;
    ShellServices& shell;
    std::unique_ptr<Ui::TMainForm> ui;
    TPictureCache pictures;
    QTimer TimerDraw;
    void ShowMenu();
    void ToggleWindow(QWidget* window);
    void OpenFolder(const std::filesystem::path& folder);
    void MenuClick(QToolButton* button, void (TMainForm::*handler)());

    TCPUForm* cpuForm = nullptr;
    SideWindows side;
    // The product the antivirus mark shows, for the information window its click opens.
    TAntivirInfo antivirInfo;
    // What the last memory step showed; none before the first.
    std::optional<MemoryView> shownMemory;
    MainMenu menu;
    QTimer TimerBtnAutoHide;
    QTimer TimerAnimate;
    QTimer TimerDebug;
    StressObjects stressObjects;
    StressTest stress;
    bool shown = false;
    QPoint dragOffset;
    bool manualDrag = false;
};

}  // namespace korvane
