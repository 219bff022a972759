#pragma once

#include <string>

#include "platform/Platform.h"
#include "ui/ShellServices.h"

namespace korvane {

class TDialogs;
class TFilePropertiesForm;

// The desktop and the system as the windows use them: the desktop opener, the properties window and
// the platform's process termination.
class ProgramShell final : public ShellServices {
public:
    ProgramShell(Platform& platform, TDialogs& dialogs, TFilePropertiesForm& properties);

    bool ShellOpen(const std::string& target) override;
    bool ShowFileProperties(const std::string& path) override;
    Result<ProcessIdentity> IdentifyProcess(ProcessId pid) override;
    Status TerminateProcess(const ProcessIdentity& process) override;
    const SystemProcesses& SystemProcessIds() const override { return system_; }
    const std::string& OwnExecutableName() const override { return ownName_; }

private:
    Platform& platform_;
    TDialogs& dialogs_;
    TFilePropertiesForm& properties_;
    SystemProcesses system_;
    std::string ownName_;
};

}  // namespace korvane
