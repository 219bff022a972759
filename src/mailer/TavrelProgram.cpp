/*
 * Runs the mailer end to end. It finds the folders from the executable's location and answers
 * --help on stdout without starting Qt. Otherwise it wires the window, the curl SMTP transport,
 * the settings-file sources and the system clock into one TavrelRun and runs the event loop.
 */
#include "mailer/TavrelProgram.h"

#include <QApplication>
#include <cstdio>

#include "common/Clock.h"
#include "common/ProgramFolders.h"
#include "mailer/CurlSmtpTransport.h"
#include "mailer/SettingsFileMailSources.h"
#include "mailer/TavrelForm.h"
#include "platform/OwnProgram.h"
#include "ui/GuardedApplication.h"
#include "ui/ProgramFonts.h"

namespace korvane {
namespace {

constexpr const char* TavrelHelp =
    "Usage: Tavrel [--help]\n"
    "Tavrel, Korvane's mailer: sends the warning report Korvane wrote to the addresses of its settings.\n\n"
    "  -h, --help  show this text and end\n\n";

}  // namespace

int RunTavrelProgram(int argc, char** argv, const TavrelOptions& options) {
    // Korvane and Tavrel share one program folder, so the same rule finds the same data folder.
    const ProgramFolders folders = OwnProgramFolders(OwnExecutablePath().parent_path());
    // Checked before any Qt object exists, so help prints and returns 0 with no window.
    if (AsksForHelp(argc, argv)) {
        std::fputs((std::string(TavrelHelp) + FoldersHelp(folders)).c_str(), stdout);
        return 0;
    }
    UseProgramFonts(folders.Program);
    GuardedApplication app(argc, argv);
    SystemClock clock;
    TTavrelForm form(folders.Program);
    CurlSmtpTransport transport;
    SettingsFileMailSources sources(folders.Data);
    TavrelRun run(folders.Data, form, sources, transport, clock, options);
    // Must come before show: the first showing calls Start and arms the send timer.
    form.SetRun(run);
    form.show();
    const int status = app.exec();
    // A non-zero loop status is passed on as it is; only a clean loop lets the run decide, so a
    // window closed before the timer fired returns 1.
    if (status != 0) return status;
    return run.Succeeded() ? 0 : 1;
}

}  // namespace korvane
