#include "app/ProgramEntry.h"

#include <QApplication>
#include <QLocale>
#include <QThread>

#include "app/ProgramServices.h"
#include "app/ProgramWarnings.h"
#include "app/StartForm.h"
#include "app/Subsystems.h"
#include "app/TerminationSignals.h"
#include "common/Clock.h"
#include "common/RandomSource.h"
#include "detection/DetectionDisplay.h"
#include "platform/SystemPlatform.h"
#include "ui/CommonTexts.h"
#include "ui/Dialogs.h"
#include "ui/GuardedApplication.h"
#include "ui/ProgramFonts.h"
#include "ui/SoundPlayer.h"

namespace korvane {
namespace {

// Creates one window, steps the splash and pauses, so the splash is seen to progress.
template <class Form, class... Args>
std::unique_ptr<Form> Create(TStartForm* splash, int pauseMs, Args&&... args) {
    auto form = std::make_unique<Form>(std::forward<Args>(args)...);
    if (splash) {
        splash->StepIt();
        QThread::msleep(pauseMs);
    }
    return form;
}

// A window that another one created, counted on the splash like the others.
template <class Form>
Form* Stepped(TStartForm* splash, int pauseMs, Form* form) {
    if (splash) {
        splash->StepIt();
        QThread::msleep(pauseMs);
    }
    return form;
}

NumberSeparators LocaleSeparators() {
    const QLocale locale = QLocale::system();
    return {locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

}  // namespace

KorvaneWindows::KorvaneWindows(KorvaneContext& context, Antivirus& antivirus, ProgramServices& services,
                               TDialogs& dialogs, TSoundPlayer& sounds, TStartForm* splash)
    : MainForm(Create<TMainForm>(splash, 20, context, services)),
      CPUForm(Create<TCPUForm>(splash, 19, context.Cpu, context.CPULog, context.Options, services)),
      SoundsForm(Create<TSoundsForm>(splash, 18, sounds, services, context.ProgramFolder)),
      ThxForm(Create<TThxForm>(splash, 17, services, context.ProgramFolder)),
      ProcessListForm(
          Create<TProcessListForm>(splash, 16, context.ProcList, services, context.ProgramFolder)),
      SettingsForm(Create<TSettingsForm>(splash, 15, context, services)),
      TermsForm(Create<TTermsForm>(splash, 14, context.Options, context.ProgramFolder)),
      UzenetForm1(Create<TUzenetForm1>(splash, 13, sounds)),
      MegerositForm(Create<TMegerositForm>(splash, 12, sounds)),
      KillForm(Create<TKillForm>(splash, 11, services)),
      TopProcForm(Create<TTopProcForm>(splash, 10, context.ProgramFolder, context.Time, services)),
      ScanForm(Create<TScanForm>(splash, 90, antivirus, services)),
      AntivirInfoForm(Create<TAntivirInfoForm>(splash, 80, services)),
      MatrixForm(Create<TMatrixForm>(splash, 70, context.Bars, context.State.Processes, context.ProgramFolder,
                                     context.Time, context.Separators, services)),
      SelectForm(Stepped(splash, 60, &MatrixForm->SelectForm())),
      DetectedProcForm(Create<TDetectedProcForm>(
          splash, 100,
          DetectedWindowData{context.Detected, context.EventLog, context.OS, context.Time, context.Separators,
                             context.ProgramFolder, context.Bars},
          services)),
      FilePropertiesForm(std::make_unique<TFilePropertiesForm>(context.FileProperties)) {
    dialogs.Attach(UzenetForm1.get(), MegerositForm.get(), MainForm.get());
    services.Attach(MainForm.get(), FilePropertiesForm.get());
    MainForm->SetSideWindows({.CPU = CPUForm.get(),
                              .TopProc = TopProcForm.get(),
                              .ProcList = ProcessListForm.get(),
                              .Matrix = MatrixForm.get(),
                              .Detected = DetectedProcForm.get(),
                              .Settings = SettingsForm.get(),
                              .About = ThxForm.get(),
                              .Terms = TermsForm.get(),
                              .AntivirInfo = AntivirInfoForm.get()});
    ConnectSettings(context.Options);
    QObject::connect(CPUForm.get(), &TCPUForm::CoreSelected, MainForm.get(),
                     [main = MainForm.get()](int index) { main->SelectCoreFromCpuWindow(index); });
    ThxForm->SetTermsWindow(TermsForm.get());
    ProcessListForm->SetKillWindow(KillForm.get());
    antivirus.Attach(ScanForm.get());
}

void KorvaneWindows::ConnectSettings(const Settings& options) {
    TSettingsForm* settings = SettingsForm.get();
    TMainForm* main = MainForm.get();
    settings->SetSoundsWindow(SoundsForm.get());
    QObject::connect(settings, &TSettingsForm::OnTopChanged, main, &TMainForm::ApplyOnTop);
    QObject::connect(settings, &TSettingsForm::GraphOptionsChanged, main,
                     [main, &options] { main->ApplyGraphOptions(GraphOptionsOf(options)); });
    QObject::connect(settings, &TSettingsForm::BackgroundChanged, main, &TMainForm::CheckBoxBackgroundClick);
    QObject::connect(settings, &TSettingsForm::MenuVisibleChanged, main,
                     &TMainForm::CheckBoxMenuVisibleClick);
    QObject::connect(settings, &TSettingsForm::SoundsSwitched, main, &TMainForm::ShowSoundIcon);
    QObject::connect(settings, &TSettingsForm::AutorunChanged, main, &TMainForm::ShowAutorun);
    QObject::connect(settings, &TSettingsForm::MailArmed, main, &TMainForm::ShowMailIcon);
    QObject::connect(settings, &TSettingsForm::ProcessIntervalChanged, main, &TMainForm::SetProcessInterval);
}

int RunKorvane(int argc, char** argv) {
    const std::unique_ptr<Platform> systemPlatform = MakeSystemPlatform();
    Platform& platform = *systemPlatform;
    const auto programFolder = platform.ExecutablePath().parent_path();
    UseProgramFonts(programFolder);

    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(ProductName);
    SystemClock clock;
    LcgRandom random;
    Antivirus antivirus(platform, clock, programFolder);
    Subsystems subsystems(antivirus);
    KorvaneContext context(programFolder, platform, clock, random, LocaleSeparators(), subsystems);
    TSoundPlayer sounds(programFolder);
    TDialogs dialogs(sounds);
    ProgramServices services(context, dialogs, sounds);

    auto splash = std::make_unique<TStartForm>(programFolder);
    splash->SetStepCount(KorvaneWindows::WindowCount);
    splash->show();
    splash->repaint();
    KorvaneWindows windows(context, antivirus, services, dialogs, sounds, splash.get());
    ProgramWarnings warningHost(context, *windows.MainForm, *windows.DetectedProcForm, services);
    WarningReporter warnings(programFolder, context.Options, clock, context.Separators,
                             platform.ExecutableSuffix(), warningHost);
    subsystems.AttachWarnings(&warnings);
    DetectionDisplay detectionDisplay(*windows.MainForm, *windows.DetectedProcForm, services);
    ProcessDetection detection(context.Detected, context.EventLog, platform, clock, programFolder,
                               detectionDisplay);
    subsystems.AttachDetection(&detection);
    services.AttachWarnings(&warnings);
    QObject::connect(windows.DetectedProcForm.get(), &TDetectedProcForm::TcpRefreshRequested,
                     [&detection] { detection.RequestTcpRefresh(); });
    windows.DetectedProcForm->SetTcpAvailability([&detection] { return detection.TCPAvailable(); });
    splash->hide();
    splash.reset();

    TerminationSignals termination([&windows] { CloseProgramWindows(*windows.MainForm); });
    windows.MainForm->show();
    // The first showing runs the terms window's own loop; a termination signal there closes the
    // panel before the program's loop runs, where quit() would do nothing.
    if (windows.MainForm->Closed()) return 0;
    return app.exec();
}

}  // namespace korvane
