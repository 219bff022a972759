#include "mailer/TavrelProgram.h"

#include <QApplication>

#include "common/Clock.h"
#include "mailer/CurlSmtpTransport.h"
#include "mailer/SettingsFileMailSources.h"
#include "mailer/TavrelForm.h"
#include "platform/OwnProgram.h"
#include "ui/GuardedApplication.h"
#include "ui/ProgramFonts.h"

namespace korvane {

int RunTavrelProgram(int argc, char** argv, const TavrelOptions& options) {
    const std::filesystem::path programFolder = OwnExecutablePath().parent_path();
    UseProgramFonts(programFolder);
    GuardedApplication app(argc, argv);
    SystemClock clock;
    TTavrelForm form(programFolder);
    CurlSmtpTransport transport;
    SettingsFileMailSources sources(programFolder);
    TavrelRun run(programFolder, form, sources, transport, clock, options);
    form.SetRun(run);
    form.show();
    const int status = app.exec();
    if (status != 0) return status;
    return run.Succeeded() ? 0 : 1;
}

}  // namespace korvane
