#include "monitor/ProgramEntry.h"

#include <QApplication>
#include <QLocale>
#include <QThread>

#include "common/Clock.h"
#include "common/RandomSource.h"
#include "monitor/StartForm.h"
#include "monitor/TerminationSignals.h"
#include "platform/linux/LinuxPlatform.h"
#include "ui/Dialogs.h"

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

NumberSeparators LocaleSeparators() {
    const QLocale locale = QLocale::system();
    return {locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

}  // namespace

KorvaneWindows::KorvaneWindows(KorvaneContext& context, TDialogs& dialogs, TStartForm* splash)
    : MainForm(Create<TMainForm>(splash, 20, context, dialogs)),
      CPUForm(Create<TCPUForm>(splash, 19)),
      SoundsForm(Create<TSoundsForm>(splash, 18)),
      ThxForm(Create<TThxForm>(splash, 17)),
      ProcessListForm(Create<TProcessListForm>(splash, 16)),
      SettingsForm(Create<TSettingsForm>(splash, 15)),
      TermsForm(Create<TTermsForm>(splash, 14)),
      UzenetForm1(Create<TUzenetForm1>(splash, 13)),
      MegerositForm(Create<TMegerositForm>(splash, 12)),
      KillForm(Create<TKillForm>(splash, 11)),
      TopProcForm(Create<TTopProcForm>(splash, 10)),
      ScanForm(Create<TScanForm>(splash, 90)),
      AntivirInfoForm(Create<TAntivirInfoForm>(splash, 80)),
      MatrixForm(Create<TMatrixForm>(splash, 70)),
      SelectForm(Create<TSelectForm>(splash, 60)),
      DetectedProcForm(Create<TDetectedProcForm>(splash, 100)) {}

int RunKorvane(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Korvane");

    LinuxPlatform platform;
    SystemClock clock;
    LcgRandom random;
    const auto programFolder = platform.ExecutablePath().parent_path();
    KorvaneContext context(programFolder, platform, clock, random, LocaleSeparators());
    TDialogs dialogs;

    auto splash = std::make_unique<TStartForm>(programFolder);
    splash->SetStepCount(KorvaneWindows::WindowCount);
    splash->show();
    splash->repaint();
    KorvaneWindows windows(context, dialogs, splash.get());
    splash->hide();
    splash.reset();

    dialogs.SetOwner(windows.MainForm.get());
    TerminationSignals termination([&windows] { windows.MainForm->close(); });
    windows.MainForm->show();
    return app.exec();
}

}  // namespace korvane
