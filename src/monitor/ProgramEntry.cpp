/*
 * Starts the program: RunKorvane prepares the font rules, the Qt application and the run's shared
 * context, clock, random source, sounds and dialogs. It then builds the windows behind a splash
 * screen. KorvaneWindows creates its windows in member order; every window except the
 * file-properties one goes through Create or Stepped, which advance the splash and pause. It then
 * links the windows to each other and hands the process windows their callbacks. The splash is
 * destroyed before the main window shows, and a termination signal closes the main window.
 */
#include "monitor/ProgramEntry.h"

#include <QApplication>
#include <QLocale>
#include <QThread>

#include "common/Clock.h"
#include "common/RandomSource.h"
#include "monitor/StartForm.h"
#include "monitor/TerminationSignals.h"
#include "platform/linux/LinuxPlatform.h"
#include "ui/CommonTexts.h"
#include "ui/Dialogs.h"
#include "ui/SoundPlayer.h"

namespace korvane {
namespace {

// Creates one window, steps the splash and pauses, so the splash is seen to progress.
template <class Form, class... Args>
std::unique_ptr<Form> Create(TStartForm* splash, int pauseMs, Args&&... args) {
    // The window is built before the splash steps, so each step marks a finished window.
    auto form = std::make_unique<Form>(std::forward<Args>(args)...);
    // With a null splash the window is returned at once, with no step and no pause.
    if (splash) {
        splash->StepIt();
        // The pause blocks the thread. The pauses passed by the constructor add up to 565 ms over
        // sixteen stepped windows.
        QThread::msleep(pauseMs);
    }
    return form;
}

// A window that another one created, counted on the splash like the others.
template <class Form>
Form* Stepped(TStartForm* splash, int pauseMs, Form* form) {
    // Stepped creates nothing: the window already exists, so it only takes its step and its pause.
    if (splash) {
        splash->StepIt();
        QThread::msleep(pauseMs);
    }
    return form;
}

// Both separators are copied as strings from the system locale, once for the whole run.
NumberSeparators LocaleSeparators() {
    const QLocale locale = QLocale::system();
    return {locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

}  // namespace

// SelectForm's initializer reads MatrixForm, so MatrixForm must be declared before it for the
// matrix window to exist at that point.
KorvaneWindows::KorvaneWindows(KorvaneContext& context, TDialogs& dialogs, TSoundPlayer& sounds, TStartForm* splash)
    : MainForm(Create<TMainForm>(splash, 20, context, dialogs, sounds)),
      CPUForm(Create<TCPUForm>(splash, 19, context.Cpu, context.CPULog, context.Options)),
      SoundsForm(Create<TSoundsForm>(
          splash, 18, sounds, [&dialogs](const std::string& target) { return dialogs.ShellOpen(target); },
          [&dialogs](const std::string& text) { dialogs.ShowMessageDialog(text); }, context.ProgramFolder)),
      ThxForm(Create<TThxForm>(splash, 17, sounds, dialogs, context.ProgramFolder)),
      ProcessListForm(Create<TProcessListForm>(splash, 16, context.ProcList)),
      SettingsForm(Create<TSettingsForm>(splash, 15)),
      TermsForm(Create<TTermsForm>(splash, 14, context.Options, context.ProgramFolder)),
      UzenetForm1(Create<TUzenetForm1>(splash, 13, sounds)),
      MegerositForm(Create<TMegerositForm>(splash, 12, sounds)),
      KillForm(Create<TKillForm>(splash, 11)),
      TopProcForm(Create<TTopProcForm>(splash, 10, context.ProgramFolder, context.Time)),
      ScanForm(Create<TScanForm>(splash, 90)),
      AntivirInfoForm(Create<TAntivirInfoForm>(splash, 80)),
      MatrixForm(Create<TMatrixForm>(splash, 70, context.Bars, context.State.Processes, context.ProgramFolder,
                                     context.Time, context.Separators)),
      SelectForm(Stepped(splash, 60, &MatrixForm->SelectForm())),
      DetectedProcForm(Create<TDetectedProcForm>(splash, 100)),
      FilePropertiesForm(std::make_unique<TFilePropertiesForm>(context.Separators)) {
    // The dialogs object exists before any window, so its message windows and main window are
    // attached only once all have been created.
    dialogs.Attach(UzenetForm1.get(), MegerositForm.get(), MainForm.get());
    MainForm->SetSideWindows({.CPU = CPUForm.get(),
                              .TopProc = TopProcForm.get(),
                              .ProcList = ProcessListForm.get(),
                              .Matrix = MatrixForm.get(),
                              .Detected = DetectedProcForm.get(),
                              .Settings = SettingsForm.get(),
                              .About = ThxForm.get()});
    // The lambdas hold references to sounds and dialogs and a raw main-window pointer; all three
    // are created earlier in RunKorvane and outlive the windows.
    CPUForm->SetHooks({
        .PlaySound = [&sounds](const std::string& file) { sounds.PlaySoundFile(file); },
        .ShellOpen = [&dialogs](const std::string& path) { return dialogs.ShellOpen(path); },
        .ShowStandardMessage = [&dialogs](const std::string& text) { dialogs.ShowStandardMessage(text); },
        .CoreSelected = [main = MainForm.get()](int index) { main->SelectCoreFromCpuWindow(index); },
        .SetStatusLine = [main = MainForm.get()](const std::string& text) { main->SetInfo(text); },
    });
    // The about window gets the terms window here, after both exist.
    ThxForm->SetTermsWindow(TermsForm.get());
    WireProcessWindows(context, dialogs, sounds);
}

// Builds each shared callback once and gives copies of the same lambdas to the process list, kill,
// top-process and matrix windows.
void KorvaneWindows::WireProcessWindows(KorvaneContext& context, TDialogs& dialogs, TSoundPlayer& sounds) {
    const auto playSound = [&sounds](const std::string& file) { sounds.PlaySoundFile(file); };
    const auto shellOpen = [&dialogs](const std::string& path) { return dialogs.ShellOpen(path); };
    const auto showMessage = [&dialogs](const std::string& text) { dialogs.ShowMessageDialog(text); };
    const auto showProperties = [properties = FilePropertiesForm.get()](const std::string& path) {
        return properties->ShowFileProperties(path);
    };
    const auto terminate = [&platform = context.OS](std::uint32_t pid) { return platform.TerminateProcess(pid); };
    // The system process ids and the own executable name are read once here and passed to both the
    // process list and the kill window.
    const SystemProcesses system = context.OS.SystemProcessIds();
    // The name is the executable's file name followed by the platform's executable suffix.
    const std::string ownName = context.OS.ExecutablePath().filename().string() + context.OS.ExecutableSuffix();

    // The kill window is handed to the process list before that list's hooks are set.
    ProcessListForm->SetKillWindow(KillForm.get());
    ProcessListForm->SetHooks({
        .PlaySound = playSound,
        .ShellOpen = shellOpen,
        .ShowMessageDialog = showMessage,
        .ShowFileProperties = showProperties,
        .TerminateProcess = terminate,
        .SystemProcesses = system,
        .OwnExecutableName = ownName,
        .AntivirusDetected = [&seams = context.Seams] { return seams.AntivirusDetected(); },
        .StartProcessScan = [](const std::string&) {},
        .StartMemoryScan = [&seams = context.Seams] { return seams.StartMemoryScan(); },
        .SetStatusLine = [main = MainForm.get()](const std::string& text) { main->SetInfo(text); },
        .MainWindow = MainForm.get(),
        .ProgramFolder = context.ProgramFolder,
    });
    // The kill window gets only the sound, message, termination and identity hooks it needs.
    KillForm->SetHooks({
        .PlaySound = playSound,
        .ShowMessageDialog = showMessage,
        .TerminateProcess = terminate,
        .SystemProcesses = system,
        .OwnExecutableName = ownName,
    });
    TopProcForm->SetHooks({
        .PlaySound = playSound,
        .ShellOpen = shellOpen,
        .ShowMessageDialog = showMessage,
        .ShowFileProperties = showProperties,
        .MainWindow = MainForm.get(),
    });
    MatrixForm->SetHooks({
        .PlaySound = playSound,
        .ShellOpen = shellOpen,
        .ShowMessageDialog = showMessage,
        .MainWindow = MainForm.get(),
    });
}

int RunKorvane(int argc, char** argv) {
    LinuxPlatform platform;
    // The program folder is the executable's parent folder, and the font rules, sounds, pictures
    // and splash are taken from it.
    const auto programFolder = platform.ExecutablePath().parent_path();
    // The windows name Verdana, Lucida Console and Courier New; the program folder's font rules
    // let fontconfig substitute the nearest installed family. A user's own setting wins.
    if (const auto fonts = programFolder / "fonts.conf";
        !qEnvironmentVariableIsSet("FONTCONFIG_FILE") && std::filesystem::exists(fonts))
        qputenv("FONTCONFIG_FILE", QByteArray::fromStdString(fonts.string()));

    // The font variable is put into the environment before the application object is created.
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProductName);
    SystemClock clock;
    LcgRandom random;
    KorvaneContext context(programFolder, platform, clock, random, LocaleSeparators());
    TSoundPlayer sounds(programFolder);
    TDialogs dialogs(sounds);

    auto splash = std::make_unique<TStartForm>(programFolder);
    // The step count is set before showing, so the splash's progress is scaled from its first
    // step.
    splash->SetStepCount(KorvaneWindows::WindowCount);
    splash->show();
    // The event loop does not run until app.exec, so repaint is what makes the splash visible
    // during the blocking window creation.
    splash->repaint();
    KorvaneWindows windows(context, dialogs, sounds, splash.get());
    splash->hide();
    // The splash is destroyed before the main window appears.
    splash.reset();

    // Declared after windows, termination is destroyed before them, so its callback never runs on
    // a destroyed main window.
    TerminationSignals termination([&windows] { windows.MainForm->close(); });
    windows.MainForm->show();
    return app.exec();
}

}  // namespace korvane
