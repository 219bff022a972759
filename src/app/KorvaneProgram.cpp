/*
 * Builds the whole program in one constructor: the run's context first, then the sounds and
 * dialogs, the windows (each stepping the splash), the subsystems that show their results on those
 * windows, and the run itself. Several initializers dereference windows built above them, such as
 * ScanForm taking *MainForm and antivirus_ taking *ScanForm, so their order matters. Connect then
 * wires the windows to each other. A termination signal that arrives before that is done is held
 * until Start.
 */
#include "app/KorvaneProgram.h"

#include <QTimer>

#include "app/FormSlices.h"

namespace korvane {
namespace {

// Creates one window and steps the splash, so the splash is seen to progress.
template <class Form, class... Args>
std::unique_ptr<Form> Create(StartProgress& progress, int pauseMs, Args&&... args) {
    // The window is fully constructed before the splash steps.
    auto form = std::make_unique<Form>(std::forward<Args>(args)...);
    progress.Step(pauseMs);
    return form;
}

// A window that another one created, counted on the splash like the others.
template <class Form>
Form* Stepped(StartProgress& progress, int pauseMs, Form* form) {
    // Only the step: the window stays owned by the one that created it.
    progress.Step(pauseMs);
    return form;
}

}  // namespace

// The termination handler is set up first and may call back before the rest is built, which
// OnTerminationSignal guards with built_. FilePropertiesForm is made without a splash step.
KorvaneProgram::KorvaneProgram(const ProgramMachine& machine, StartProgress& progress)
    : termination_([this] { OnTerminationSignal(); }),
      context_(machine.Folders, machine.OS, machine.Time, machine.Random, machine.Separators,
               machine.CommandLine),
      sounds_(context_.ProgramFolder),
      UzenetForm1(Create<TUzenetForm1>(progress, 13, sounds_)),
      MegerositForm(Create<TMegerositForm>(progress, 12, sounds_)),
      dialogs_(sounds_, *UzenetForm1, *MegerositForm),
      FilePropertiesForm(std::make_unique<TFilePropertiesForm>(context_.FileProperties)),
      shell_(context_.OS, dialogs_, *FilePropertiesForm),
      MainForm(Create<TMainForm>(progress, 20, PanelSlice(context_), dialogs_, shell_)),
      ScanForm(Create<TScanForm>(progress, 90, checkList_, context_.Time, context_.DataFolder, dialogs_,
                                 *MainForm)),
      antivirus_(context_.OS, context_.Time, context_.Folders(), checkList_, *ScanForm, fingerprints_),
      exports_(context_, *MainForm),
      warningHost_(context_, antivirus_, *MainForm, dialogs_, exports_, fingerprints_),
      warnings_(context_.DataFolder, context_.Options, context_.Time, context_.Separators,
                context_.OS.ExecutableSuffix(), warningHost_),
      mailAndScans_(warnings_, antivirus_, dialogs_),
      services_(dialogs_, shell_, *MainForm, mailAndScans_),
      CPUForm(Create<TCPUForm>(progress, 19, context_.Cpu, context_.CPULog, context_.Options, services_)),
      SoundsForm(Create<TSoundsForm>(progress, 18, sounds_, services_, context_.ProgramFolder)),
      ThxForm(Create<TThxForm>(progress, 17, services_, context_.Folders())),
      ProcessListForm(
          Create<TProcessListForm>(progress, 16, context_.ProcList, services_, context_.Folders())),
      SettingsForm(Create<TSettingsForm>(progress, 15, SettingsSlice(context_), services_)),
      TermsForm(Create<TTermsForm>(progress, 14, context_.Options, context_.ProgramFolder)),
      KillForm(Create<TKillForm>(progress, 11, services_)),
      TopProcForm(Create<TTopProcForm>(progress, 10, context_.Folders(), context_.Time, services_)),
      AntivirInfoForm(Create<TAntivirInfoForm>(progress, 80, services_)),
      MatrixForm(Create<TMatrixForm>(progress, 70, context_.Bars, context_.State.Processes,
                                     context_.Folders(), context_.Time, context_.Separators, services_)),
      SelectForm(Stepped(progress, 60, &MatrixForm->SelectForm())),
      DetectedProcForm(Create<TDetectedProcForm>(
          progress, 100,
          DetectedWindowData{context_.Detected, context_.EventLog, context_.OS, context_.Time,
                             context_.Separators, context_.Folders(), context_.Bars, fingerprints_},
          services_, tcpAvailability_)),
      detectionDisplay_(*MainForm, *DetectedProcForm, dialogs_, exports_),
      detection_(context_.Detected, context_.EventLog, context_.OS, context_.Time, context_.DataFolder,
                 detectionDisplay_),
      executableFingerprints_(context_.Detected, fingerprints_, fingerprintWorker_, context_.OS,
                              context_.Time, context_.EventLog, detectionDisplay_, context_.DataFolder),
      processEvents_(context_.OS.ListenToProcessEvents()),
      startedProcesses_(*processEvents_, detection_, context_.Detected, context_.EventLog, context_.Time,
                        detectionDisplay_),
      subsystems_(antivirus_, detection_, executableFingerprints_, startedProcesses_, warnings_, exports_),
      run_(*MainForm, context_, subsystems_, dialogs_) {
    // Connect runs once every member exists, since it links them.
    Connect();
    // Set last, so a termination signal during construction or Connect only marks itself pending.
    built_ = true;
}

KorvaneProgram::~KorvaneProgram() = default;

// The links between the windows, and from the settings window's options to the panel and the
// cycle. Every other object got what it uses through its constructor.
void KorvaneProgram::Connect() {
    TMainForm* main = MainForm.get();
    // The main window gets pointers to the side windows; they stay owned by the unique pointers
    // held here.
    main->SetSideWindows({.CPU = CPUForm.get(),
                          .TopProc = TopProcForm.get(),
                          .ProcList = ProcessListForm.get(),
                          .Matrix = MatrixForm.get(),
                          .Detected = DetectedProcForm.get(),
                          .Settings = SettingsForm.get(),
                          .About = ThxForm.get(),
                          .Terms = TermsForm.get(),
                          .AntivirInfo = AntivirInfoForm.get()});
    // Each connection's context object is the main window, so the connection ends with it.
    QObject::connect(CPUForm.get(), &TCPUForm::CoreSelected, main,
                     [main](int index) { main->SelectCoreFromCpuWindow(index); });
    ThxForm->SetTermsWindow(TermsForm.get());
    ProcessListForm->SetKillWindow(KillForm.get());
    // The detected-process window's refresh request reaches the detection only through this
    // lambda.
    QObject::connect(DetectedProcForm.get(), &TDetectedProcForm::TcpRefreshRequested, main,
                     [this] { detection_.RequestTcpRefresh(); });

    TSettingsForm* settings = SettingsForm.get();
    settings->SetSoundsWindow(SoundsForm.get());
    // OnTopChanged and the option signals below go straight to the main window's slots.
    QObject::connect(settings, &TSettingsForm::OnTopChanged, main, &TMainForm::ApplyOnTop);
    // The graph options are read from context_.Options at signal time, so the panel gets them as
    // they then stand.
    QObject::connect(settings, &TSettingsForm::GraphOptionsChanged, main,
                     [this, main] { main->ApplyGraphOptions(GraphOptionsOf(context_.Options)); });
    QObject::connect(settings, &TSettingsForm::BackgroundChanged, main, &TMainForm::CheckBoxBackgroundClick);
    QObject::connect(settings, &TSettingsForm::MenuVisibleChanged, main,
                     &TMainForm::CheckBoxMenuVisibleClick);
    QObject::connect(settings, &TSettingsForm::SoundsSwitched, main, &TMainForm::ShowSoundIcon);
    QObject::connect(settings, &TSettingsForm::AutorunChanged, main, &TMainForm::ShowAutorun);
    QObject::connect(settings, &TSettingsForm::MailArmed, main, &TMainForm::ShowMailIcon);
    // The new interval goes to the run's cycle.
    QObject::connect(settings, &TSettingsForm::ProcessIntervalChanged, main,
                     [this](int seconds) { run_.Cycle().SetProcessInterval(seconds); });

    // The endpoint starts once the session has loaded the event log that tells where it listens, and
    // follows every change of its options.
    QObject::connect(main, &TMainForm::FirstShowing, main, [this] { exports_.ApplyOptions(); });
    QObject::connect(settings, &TSettingsForm::ExportChanged, main, [this] { exports_.ApplyOptions(); });
    // A process scan's problem becomes a notice through the exports, its path converted to a
    // std::string.
    QObject::connect(ScanForm.get(), &TScanForm::ProblemFound, main,
                     [this](const QString& path) { exports_.AntivirusFinding(path.toStdString()); });
    // A click on a notice raises the window it is about.
    QObject::connect(&exports_.NoticeSender(), &DbusNoticeSender::Activated, main, [this](NoticeKind kind) {
        // Notices about new programs or changed executables open the detected-process window, an
        // antivirus finding the scan window, and any other kind the main window.
        const bool aboutArchive = kind == NoticeKind::NewPrograms || kind == NoticeKind::ExecutableChanged;
        QWidget* window = aboutArchive ? static_cast<QWidget*>(DetectedProcForm.get())
                          : kind == NoticeKind::AntivirusFinding ? static_cast<QWidget*>(ScanForm.get())
                                                                 : static_cast<QWidget*>(MainForm.get());
        // A minimized window is restored first, since show() alone leaves it minimized.
        if (window->isMinimized()) window->showNormal();
        window->show();
        window->raise();
        window->activateWindow();
    });
}

void KorvaneProgram::OnTerminationSignal() {
    // A message of the close (a file that could not be saved) must not hold the end up.
    dialogs_.EndWithoutWaiting();
    // While the windows are being built (the splash lets events through) there is no panel to close
    // yet: the signal waits for the start.
    if (!built_) {
        // Start reads this flag and closes the windows once the panel is shown.
        terminationPending_ = true;
        return;
    }
    CloseProgramWindows(*MainForm);
}

void KorvaneProgram::Start() {
    // A zero-delay single shot runs once the event loop takes over, after the show below, so the
    // close meets a shown panel; it is dropped if the main window is destroyed first.
    if (terminationPending_)
        QTimer::singleShot(0, MainForm.get(), [this] { CloseProgramWindows(*MainForm); });
    // The main window is shown in every case, with a close pending or not.
    MainForm->show();
}

}  // namespace korvane
