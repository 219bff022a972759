#pragma once

#include <memory>

#include "antivirus/AntivirInfoForm.h"
#include "antivirus/ScanForm.h"
#include "cpu/CPUForm.h"
#include "detection/DetectedProcForm.h"
#include "monitor/MainForm.h"
#include "processes/FilePropertiesForm.h"
#include "settings/SettingsForm.h"
#include "settings/SoundsForm.h"
#include "settings/TermsForm.h"
#include "ui/MegerositForm.h"
#include "ui/ThxForm.h"
#include "ui/UzenetForm1.h"
#include "views/KillForm.h"
#include "views/MatrixForm.h"
#include "views/ProcessListForm.h"
#include "views/SelectForm.h"
#include "views/TopProcForm.h"

namespace korvane {

class TStartForm;
class TDialogs;
class TSoundPlayer;
class ProgramServices;

// Every window of the program, created once at start in a fixed order and only shown or
// hidden afterwards.
struct KorvaneWindows {
    // Creates the windows in order, advancing the splash after each one, and attaches the windows
    // that serve the others to the services and the dialogs.
    KorvaneWindows(KorvaneContext& context, Antivirus& antivirus, ProgramServices& services,
                   TDialogs& dialogs, TSoundPlayer& sounds, TStartForm* splash);
    static constexpr int WindowCount = 16;

    std::unique_ptr<TMainForm> MainForm;
    std::unique_ptr<TCPUForm> CPUForm;
    std::unique_ptr<TSoundsForm> SoundsForm;
    std::unique_ptr<TThxForm> ThxForm;
    std::unique_ptr<TProcessListForm> ProcessListForm;
    std::unique_ptr<TSettingsForm> SettingsForm;
    std::unique_ptr<TTermsForm> TermsForm;
    std::unique_ptr<TUzenetForm1> UzenetForm1;
    std::unique_ptr<TMegerositForm> MegerositForm;
    std::unique_ptr<TKillForm> KillForm;
    std::unique_ptr<TTopProcForm> TopProcForm;
    std::unique_ptr<TScanForm> ScanForm;
    std::unique_ptr<TAntivirInfoForm> AntivirInfoForm;
    std::unique_ptr<TMatrixForm> MatrixForm;
    TSelectForm* SelectForm;  // owned by the graph window, whose selection it edits
    std::unique_ptr<TDetectedProcForm> DetectedProcForm;
    // Not among the windows of the start: the properties of a file, opened from the lists.
    std::unique_ptr<TFilePropertiesForm> FilePropertiesForm;

private:
    // What the settings window's options change on the main window.
    void ConnectSettings(const Settings& options);
};

// The program: splash, windows, then the event loop until the main window closes.
int RunKorvane(int argc, char** argv);

}  // namespace korvane
