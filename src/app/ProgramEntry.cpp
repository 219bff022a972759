#include "app/ProgramEntry.h"

#include <QApplication>
#include <QLocale>
#include <iostream>
#include <string>
#include <vector>

#include "app/KorvaneProgram.h"
#include "app/StartForm.h"
#include "common/Clock.h"
#include "common/DigestLibrary.h"
#include "common/ProgramFolders.h"
#include "common/RandomSource.h"
#include "platform/OwnProgram.h"
#include "platform/SystemPlatform.h"
#include "settings/ExportCommandLine.h"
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
    // The options are read before the toolkit starts, so that --help and a mistyped option need no
    // display; what is not ours goes on to the toolkit.
    const auto commandLine = ParseKorvaneCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!commandLine) {
        std::cerr << commandLine.Error() << '\n';
        return 2;
    }
    if (commandLine->Help) {
        std::cout << KorvaneHelpText() << '\n'
                  << FoldersHelp(OwnProgramFolders(OwnExecutablePath().parent_path()));
        return 0;
    }
    // Korvane makes no encrypted connection of its own (the mailer is its own program).
    StartDigestLibrary();
    std::vector<std::string> toolkitArguments{argv[0]};
    toolkitArguments.insert(toolkitArguments.end(), commandLine->PassedOn.begin(),
                            commandLine->PassedOn.end());
    std::vector<char*> toolkitArgv;
    for (std::string& argument : toolkitArguments) toolkitArgv.push_back(argument.data());
    toolkitArgv.push_back(nullptr);
    int toolkitArgc = static_cast<int>(toolkitArguments.size());

    const std::unique_ptr<Platform> systemPlatform = MakeSystemPlatform();
    Platform& platform = *systemPlatform;
    const ProgramFolders folders = OwnProgramFolders(platform.ExecutablePath().parent_path());
    UseProgramFonts(folders.Program);

    GuardedApplication app(toolkitArgc, toolkitArgv.data());
    QApplication::setApplicationName(ProductName);
    SystemClock clock;
    LcgRandom random;

    auto splash = std::make_unique<TStartForm>(folders.Program);
    splash->SetStepCount(KorvaneProgram::WindowCount);
    splash->show();
    splash->repaint();
    KorvaneProgram program({platform, clock, random, folders, LocaleSeparators(), commandLine.Value()},
                           *splash);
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
