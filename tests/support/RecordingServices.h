#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/WindowServices.h"

namespace korvane::test {

// The program's services as a window test sees them: what a window asks is recorded in order, and
// what it is answered is scripted by the test.
class RecordingServices final : public WindowServices {
public:
    void PlaySound(const std::string& file) override { Sounds.push_back(file); }
    bool SoundsEnabled() const override { return SoundsOn; }
    void SetSoundsEnabled(bool on) override { SoundsOn = on; }

    void ShowMessageDialog(const std::string& text) override { Messages.push_back(text); }
    void ShowMessageWithoutWaiting(const std::string& text) override {
        MessagesWithoutWaiting.push_back(text);
    }
    void ShowStandardMessage(const std::string& text) override { StandardMessages.push_back(text); }
    bool AskQuestion(const std::string& text) override {
        Questions.push_back(text);
        return Answer;
    }
    bool ShellOpen(const std::string& target) override {
        Opened.push_back(target);
        return ShellOpenWorks;
    }
    bool ShowFileProperties(const std::string& path) override {
        Properties.push_back(path);
        return PropertiesWork;
    }

    void SetStatusLine(const std::string& text) override { StatusLines.push_back(text); }
    const QWidget* MainWindow() const override { return Main; }

    Result<ProcessIdentity> IdentifyProcess(ProcessId pid) override {
        return IdentifyWith ? IdentifyWith(pid) : Result<ProcessIdentity>(ProcessIdentity{pid, 0});
    }
    Status TerminateProcess(const ProcessIdentity& process) override {
        Terminated.push_back(process.PID);
        return TerminateWith ? TerminateWith(process) : TerminateResult;
    }
    const SystemProcesses& SystemProcessIds() const override { return System; }
    const std::string& OwnExecutableName() const override { return OwnName; }

    void SendTestMessage() override { ++TestMessages; }

    bool AntivirusDetected() const override { return Antivirus; }
    void StartProcessScan(const std::string& path) override { Scanned.push_back(path); }
    bool StartMemoryScan() override {
        ++MemoryScans;
        return MemoryScanStarts;
    }

    // What was asked.
    std::vector<std::string> Sounds, Messages, MessagesWithoutWaiting, StandardMessages, Questions, Opened,
        Properties, StatusLines, Scanned;
    std::vector<ProcessId> Terminated;  // every identity asked to terminate, refused or not
    int MemoryScans = 0;
    int TestMessages = 0;

    // What is answered.
    bool SoundsOn = false;
    bool Answer = false;
    bool ShellOpenWorks = true;
    bool PropertiesWork = true;
    const QWidget* Main = nullptr;
    Status TerminateResult = Status::Success();
    // When set, identification and termination go through them (a real or a fake platform, say)
    // instead of the identity of start time 0 and TerminateResult.
    std::function<Result<ProcessIdentity>(ProcessId pid)> IdentifyWith;
    std::function<Status(const ProcessIdentity& process)> TerminateWith;
    SystemProcesses System{0, "[idle]", 2, "[kernel]", false};
    std::string OwnName = "korvanefree";
    bool Antivirus = false;
    bool MemoryScanStarts = false;
};

}  // namespace korvane::test
