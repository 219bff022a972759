/*
 * Copies the settings record's mail fields into MailSettings, with blanks trimmed from recipient,
 * sender and server, and maps the port list's index to a port number.
 */
#include "mailer/MailSettings.h"

#include "common/AsciiCase.h"

namespace korvane {

MailSettings MailSettingsOf(const Settings& settings) {
    MailSettings mail;
    mail.GraphAttach = settings.CheckBoxGraphAttach;
    mail.Recipient = std::string(TrimBlanks(settings.ModEditRecipient));
    mail.Sender = std::string(TrimBlanks(settings.ModEditSender));
    mail.Server = std::string(TrimBlanks(settings.ModEditSMTP));
    mail.PortIndex = settings.MCPortSelect;
    mail.UseTls = settings.CheckBoxTLS;
    mail.SslMethodIndex = settings.MCSSLMethod;
    return mail;
}

int PortOfIndex(int portIndex) {
    switch (portIndex) {
        case 1:
            return 465;
        case 2:
            return 587;
        default:
            return 25;
    }
}

}  // namespace korvane
