#pragma once

#include <optional>
#include <string>

namespace korvane {

// Every option of the program with its default, named after the control that edits it.
// The settings window and the settings files bind to this record; every other part reads
// its options from here. Line numbers are the positions in settings.ini.
struct Settings {
    std::optional<int> Left;               // 1  main window left; placed by the system when absent
    std::optional<int> Top;                // 2  main window top
    bool CheckBoxOnTop = false;            // 3  "Stay Always On Top"
    bool CheckBoxAnim = false;             // 4  "Enable animations"
    bool CheckBoxMinMax = false;           // 5  "Show Min Max indicators and text"
    bool CheckBoxDelta = false;            // 6  "Show delta value"
    bool CheckBoxBackground = false;       // 7  "Show background image (randomized at startup)"
    bool CheckBoxRunAtStartup = false;     // 8  "Autorun at OS startup"
    bool CheckBoxAutoExport = false;       // 9  "Auto export process list to csv"
    bool CheckBoxAutoGen = false;          // 10 "Create separate files (debug purposes)"
    bool CheckBoxTPIndicator = false;      // 11 "Show Top Process indicator on graph"
    bool CheckBoxMemScan = false;          // 12 "Check boot and memory for viruses after program start"
    bool CheckBoxShowQuestions = false;    // 13 "Enable user related questions"
    int TrackBarVal = 8;                   // 14 process refresh interval, seconds 1..60
    bool CheckBoxCPULog = false;           // 15 "Log if selected CPU Core usage exceeds:"
    int ModComboCPULog = 8;                // 16 index into "10" .. "90"
    std::optional<int> MCCPUSelect;        // 17 core selector index; the last entry when absent
    bool TermsAccepted = false;            // 18
    bool CheckBoxSounds = false;           // 19 "Enable sound effects"
    bool CheckBoxLink = false;             // 20 "Create desktop shortcut (runas Admin privileges)"
    bool CheckBoxUserSelected = false;     // 21 "Show User Selected Process indicator only"
    std::string ModEdit1 = "svchost.exe";  // 22 user-selected process image name, lower case
    bool CheckBoxAutoWarning = false;      // 23 "Enable auto warning system"
    bool CheckBoxNewPrDetected = false;    // 24 "New process(es) is detected"
    bool CheckBoxSysLoad = false;          // 25 "System load is greater/equal to"
    std::string SuperEditValue = "90";     // 26 memory-load threshold, percent
    bool CheckBoxPrCount = false;          // 27 "Process count is greater/equal to"
    std::string SuperEditValue2 = "100";   // 28 process-count threshold
    bool CheckBoxGraphAttach = false;      // 29 "Attach graph snapshot to the message"
    std::string ModEditRecipient = "recipient@example.org";  // 30
    std::string ModEditSender = "sender@example.org";        // 31 also the SMTP login
    std::string ModEditSMTP = "smtp.example.org";            // 32
    int MCPortSelect = 2;                                    // 33 0 = 25, 1 = 465, 2 = 587
    bool CheckBoxTLS = true;                                 // 34 "Use TLS"
    int MCSSLMethod = 0;                                     // 35
    bool CheckBoxCPUUsage = false;                           // 36 "CPU usage is greater/equal to"
    std::string SuperEditValue3 = "85";                      // 37 CPU-usage threshold, percent
    bool CheckBoxMenuVisible = false;                        // 38 "The Main Menu is always visible"
    bool CheckBoxIndicators = false;  // 39 "Show additional performance indicator graphics"

    bool operator==(const Settings&) const = default;
};

}  // namespace korvane
