/*
 * Serves the windows' shell calls. A target is opened through the dialogs, file properties are
 * shown through the properties window, and a process is identified or terminated through the
 * platform.
 */
#include "app/ProgramShell.h"

#include "processes/FilePropertiesForm.h"
#include "ui/Dialogs.h"
#include "views/KillRules.h"

namespace korvane {

// The system process ids and the own executable name are taken from the platform once here, and
// the getters return these stored values afterwards.
ProgramShell::ProgramShell(Platform& platform, TDialogs& dialogs, TFilePropertiesForm& properties)
    : platform_(platform),
      dialogs_(dialogs),
      properties_(properties),
      system_(platform.SystemProcessIds()),
      ownName_(OwnExecutableNameOf(platform)) {}

bool ProgramShell::ShellOpen(const std::string& target) { return dialogs_.ShellOpen(target); }

bool ProgramShell::ShowFileProperties(const std::string& path) {
    return properties_.ShowFileProperties(path);
}

Result<ProcessIdentity> ProgramShell::IdentifyProcess(ProcessId pid) {
    return platform_.IdentifyProcess(pid);
}

Status ProgramShell::TerminateProcess(const ProcessIdentity& process) {
    return platform_.TerminateProcess(process);
}

}  // namespace korvane
