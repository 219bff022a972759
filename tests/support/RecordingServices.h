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

    Status TerminateProcess(std::uint32_t pid) override {
        Terminated.push_back(pid);
        return TerminateWith ? TerminateWith(pid) : TerminateResult;
    }
    const SystemProcesses& SystemProcessIds() const override { return System; }
    const std::string& OwnExecutableName() const override { return OwnName; }

    bool AntivirusDetected() const override { return Antivirus; }
    void StartProcessScan(const std::string& path) override { Scanned.push_back(path); }
    bool StartMemoryScan() override {
        ++MemoryScans;
        return MemoryScanStarts;
    }

    // What was asked.
    std::vector<std::string> Sounds, Messages, MessagesWithoutWaiting, StandardMessages, Questions, Opened,
        Properties, StatusLines, Scanned;
    std::vector<std::uint32_t> Terminated;
    int MemoryScans = 0;

    // What is answered.
    bool SoundsOn = false;
    bool Answer = false;
    bool ShellOpenWorks = true;
    bool PropertiesWork = true;
    const QWidget* Main = nullptr;
    Status TerminateResult = Status::Success();
    // When set, termination goes through it (a real platform, say) instead of TerminateResult.
    std::function<Status(std::uint32_t pid)> TerminateWith;
    SystemProcesses System{0, "[idle]", 2, "[kernel]"};
    std::string OwnName = "korvanefree";
    bool Antivirus = false;
    bool MemoryScanStarts = false;
};

}  // namespace korvane::test
