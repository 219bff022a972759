#include <QString>

#include "mailer/TavrelProgram.h"

// Tavrel as the tests build it: the shipped program's whole run, with the loopback server's port
// and the authority that signed its certificate taken from the environment. Only this test build
// reads them; verification itself is never switched off.
int main(int argc, char** argv) {
    korvane::TavrelOptions options;
    bool valid = false;
    const int port = qEnvironmentVariableIntValue("TAVREL_TEST_SMTP_PORT", &valid);
    if (valid && port > 0 && port < 65536) options.PortOverride = port;
    options.CaFile = qEnvironmentVariable("TAVREL_TEST_CA_FILE").toStdString();
    return korvane::RunTavrelProgram(argc, argv, options);
}
