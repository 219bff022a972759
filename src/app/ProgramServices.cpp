/*
 * Routes each window request to the object of its concern: the dialogs, the sound player, the
 * context's operating system and seams, the main window or the properties window. The two windows
 * come later through Attach. Until then, the calls that need them do nothing or return false.
 */
#include "app/ProgramServices.h"

#include "app/KorvaneContext.h"
#include "monitor/MainForm.h"
#include "processes/FilePropertiesForm.h"
#include "ui/Dialogs.h"
#include "ui/SoundPlayer.h"
#include "views/KillRules.h"
#include "warnings/WarningReporter.h"

namespace korvane {

// The system process ids and the own executable name are read from the operating system once,
// here.
ProgramServices::ProgramServices(KorvaneContext& context, TDialogs& dialogs, TSoundPlayer& sounds)
    : context_(context),
      dialogs_(dialogs),
      sounds_(sounds),
      system_(context.OS.SystemProcessIds()),
      ownName_(OwnExecutableNameOf(context.OS)) {}

// Either pointer may be null, and the calls below check them on each use.
void ProgramServices::Attach(TMainForm* mainWindow, TFilePropertiesForm* properties) {
    main_ = mainWindow;
    properties_ = properties;
}

void ProgramServices::PlaySound(const std::string& file) { sounds_.PlaySoundFile(file); }

bool ProgramServices::SoundsEnabled() const { return sounds_.SoundsEnabled(); }

void ProgramServices::SetSoundsEnabled(bool on) { sounds_.SetSoundsEnabled(on); }

void ProgramServices::ShowMessageDialog(const std::string& text) { dialogs_.ShowMessageDialog(text); }

void ProgramServices::ShowMessageWithoutWaiting(const std::string& text) {
    dialogs_.ShowMessageWithoutWaiting(text);
}

void ProgramServices::ShowStandardMessage(const std::string& text) { dialogs_.ShowStandardMessage(text); }

bool ProgramServices::AskQuestion(const std::string& text) { return dialogs_.AskQuestion(text); }

bool ProgramServices::ShellOpen(const std::string& target) { return dialogs_.ShellOpen(target); }

// Returns false without trying when no properties window is attached.
bool ProgramServices::ShowFileProperties(const std::string& path) {
    return properties_ && properties_->ShowFileProperties(path);
}

void ProgramServices::SetStatusLine(const std::string& text) {
    if (main_) main_->SetInfo(text);
}

const QWidget* ProgramServices::MainWindow() const { return main_; }

Result<ProcessIdentity> ProgramServices::IdentifyProcess(ProcessId pid) {
    return context_.OS.IdentifyProcess(pid);
}

Status ProgramServices::TerminateProcess(const ProcessIdentity& process) {
    return context_.OS.TerminateProcess(process);
}

void ProgramServices::SendTestMessage() {
    // Without a reporter nothing is sent and no dialog shows. With one, a failure text is shown as
    // a standard message.
    if (!warnings_) return;
    if (const auto failure = warnings_->SendTestMessage()) ShowStandardMessage(*failure);
}

// The antivirus calls reach the antivirus through the context's seams, not through a reference
// held here.
bool ProgramServices::AntivirusDetected() const { return context_.Seams.AntivirusDetected(); }

void ProgramServices::StartProcessScan(const std::string& path) { context_.Seams.StartProcessScan(path); }

bool ProgramServices::StartMemoryScan() { return context_.Seams.StartMemoryScan(); }

}  // namespace korvane
