#include <QApplication>

#include "common/Clock.h"
#include "mailer/CurlSmtpTransport.h"
#include "mailer/SettingsFileMailSources.h"
#include "mailer/TavrelForm.h"
#include "mailer/TavrelRun.h"
#include "ui/ProgramFonts.h"

namespace {

// Only the tests set these: the port their loopback server listens on and the authority that
// signed its certificate. Verification itself is never switched off.
korvane::TavrelOptions TestOptions() {
    korvane::TavrelOptions options;
    bool valid = false;
    const int port = qEnvironmentVariableIntValue("TAVREL_TEST_SMTP_PORT", &valid);
    if (valid && port > 0 && port < 65536) options.PortOverride = port;
    options.CaFile = qEnvironmentVariable("TAVREL_TEST_CA_FILE").toStdString();
    return options;
}

}  // namespace

// Takes no arguments and ignores any: every file is found from the program's own folder.
int main(int argc, char** argv) {
    std::error_code error;
    const std::filesystem::path programFolder =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    korvane::UseProgramFonts(programFolder);
    QApplication app(argc, argv);
    korvane::SystemClock clock;
    korvane::TTavrelForm form(programFolder);
    korvane::CurlSmtpTransport transport;
    korvane::SettingsFileMailSources sources(programFolder);
    korvane::TavrelRun run(programFolder, form, sources, transport, clock, TestOptions());
    form.SetRun(run);
    form.show();
    return app.exec();
}
