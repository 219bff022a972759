#include "app/ProgramEntry.h"

#include <QApplication>
#include <QLocale>

#include "app/KorvaneProgram.h"
#include "app/StartForm.h"
#include "common/Clock.h"
#include "common/RandomSource.h"
#include "platform/SystemPlatform.h"
#include "ui/CommonTexts.h"
#include "ui/GuardedApplication.h"
#include "ui/ProgramFonts.h"

namespace korvane {
namespace {

NumberSeparators LocaleSeparators() {
    const QLocale locale = QLocale::system();
    return {locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

}  // namespace

int RunKorvane(int argc, char** argv) {
    const std::unique_ptr<Platform> systemPlatform = MakeSystemPlatform();
    Platform& platform = *systemPlatform;
    const auto programFolder = platform.ExecutablePath().parent_path();
    UseProgramFonts(programFolder);

    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(ProductName);
    SystemClock clock;
    LcgRandom random;

    auto splash = std::make_unique<TStartForm>(programFolder);
    splash->SetStepCount(KorvaneProgram::WindowCount);
    splash->show();
    splash->repaint();
    KorvaneProgram program({platform, clock, random, programFolder, LocaleSeparators()}, *splash);
    splash->hide();
    splash.reset();

    program.Start();
    // A close during the start-up (a termination signal while the terms waited, or while the
    // windows were built) has already run the close sequence; quit() came before the program's
    // loop, so there is no loop left to run.
    if (program.MainForm->Closed()) return 0;
    return app.exec();
}

}  // namespace korvane
