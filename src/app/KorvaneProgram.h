#pragma once

#include <filesystem>
#include <memory>

#include "antivirus/AVCheckList.h"
#include "antivirus/AntivirInfoForm.h"
#include "antivirus/Antivirus.h"
#include "antivirus/ScanForm.h"
#include "app/DetectionDisplay.h"
#include "app/DetectionTcpAvailability.h"
#include "app/KorvaneContext.h"
#include "app/PanelRun.h"
#include "app/ProgramExports.h"
#include "app/ProgramMailAndScans.h"
#include "app/ProgramServices.h"
#include "app/ProgramShell.h"
#include "app/ProgramWarnings.h"
#include "app/StartProgress.h"
#include "app/Subsystems.h"
#include "app/TerminationSignals.h"
#include "cpu/CPUForm.h"
#include "detection/DetectedProcForm.h"
#include "detection/ExecutableFingerprints.h"
#include "detection/FingerprintStore.h"
#include "detection/FingerprintWorker.h"
#include "detection/ProcessDetection.h"
#include "detection/ProcessEventFeed.h"
#include "monitor/MainForm.h"
#include "processes/FilePropertiesForm.h"
#include "settings/SettingsForm.h"
#include "settings/SoundsForm.h"
#include "settings/TermsForm.h"
#include "ui/Dialogs.h"
#include "ui/MegerositForm.h"
#include "ui/SoundPlayer.h"
#include "ui/ThxForm.h"
#include "ui/UzenetForm1.h"
#include "views/KillForm.h"
#include "views/MatrixForm.h"
#include "views/ProcessListForm.h"
#include "views/SelectForm.h"
#include "views/TopProcForm.h"
#include "warnings/WarningReporter.h"

namespace korvane {

// What the program runs on: the operating system, the time, the random source, its program and
// data folders and the desktop's number separators.
struct ProgramMachine {
    Platform& OS;
    Clock& Time;
    RandomSource& Random;
    ProgramFolders Folders;
    NumberSeparators Separators;
    // The options of this run's command line, over export.ini's.
    KorvaneCommandLine CommandLine{};
};

// The whole program, built once in dependency order: every object is handed what it uses through
// its constructor, and exists before anything that uses it. The members are declared in that
// order; the windows are created once and only shown or hidden afterwards. The links between
// windows and the settings window's signals are made in Connect, the one place where windows are
// tied to each other.
class KorvaneProgram {
public:
    // The windows the splash counts.
    static constexpr int WindowCount = 16;

    KorvaneProgram(const ProgramMachine& machine, StartProgress& progress);
    KorvaneProgram(const KorvaneProgram&) = delete;
    KorvaneProgram& operator=(const KorvaneProgram&) = delete;
    ~KorvaneProgram();

    // Shows the panel, which starts the session. A termination signal that came while the program
    // was being built closes it again as soon as the event loop runs, through the close sequence.
    void Start();

    KorvaneContext& Context() { return context_; }
    Antivirus& AntivirusSubsystem() { return antivirus_; }

private:
    void Connect();
    void OnTerminationSignal();

    // First, so that a signal while the windows are built is not lost: it is kept until the panel
    // can close.
    TerminationSignals termination_;
    bool built_ = false;
    bool terminationPending_ = false;

    KorvaneContext context_;
    TSoundPlayer sounds_;

public:
    std::unique_ptr<TUzenetForm1> UzenetForm1;
    std::unique_ptr<TMegerositForm> MegerositForm;

private:
    TDialogs dialogs_;

public:
    // Not among the windows of the start: the properties of a file, opened from the lists.
    std::unique_ptr<TFilePropertiesForm> FilePropertiesForm;

private:
    ProgramShell shell_;

public:
    std::unique_ptr<TMainForm> MainForm;
    // The antivirus shows its scans here.
    std::unique_ptr<TScanForm> ScanForm;

private:
    AVCheckList checkList_;
    // The fingerprints of the archived executables' contents: the checked marks, the report and
    // the detected-process window read them.
    FingerprintStore fingerprints_;
    Antivirus antivirus_;
    ProgramExports exports_;
    ProgramWarnings warningHost_;
    WarningReporter warnings_;
    ProgramMailAndScans mailAndScans_;
    ProgramServices services_;

public:
    std::unique_ptr<TCPUForm> CPUForm;
    std::unique_ptr<TSoundsForm> SoundsForm;
    std::unique_ptr<TThxForm> ThxForm;
    std::unique_ptr<TProcessListForm> ProcessListForm;
    std::unique_ptr<TSettingsForm> SettingsForm;
    std::unique_ptr<TTermsForm> TermsForm;
    std::unique_ptr<TKillForm> KillForm;
    std::unique_ptr<TTopProcForm> TopProcForm;
    std::unique_ptr<TAntivirInfoForm> AntivirInfoForm;
    std::unique_ptr<TMatrixForm> MatrixForm;
    TSelectForm* SelectForm;  // owned by the graph window, whose selection it edits

private:
    // Built before the detection, which it only names until the network monitor tab asks it.
    DetectionTcpAvailability tcpAvailability_{detection_};

public:
    std::unique_ptr<TDetectedProcForm> DetectedProcForm;

private:
    // The detection, shown on the panel and the detected-process window.
    DetectionDisplay detectionDisplay_;
    ProcessDetection detection_;
    FingerprintWorker fingerprintWorker_{FingerprintPace{}};
    ExecutableFingerprints executableFingerprints_;
    // The system's announcements of started programs, handed to the detection before each snapshot.
    std::unique_ptr<ProcessEventSource> processEvents_;
    ProcessEventFeed startedProcesses_;

    Subsystems subsystems_;
    PanelRun run_;
};

}  // namespace korvane
