#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/Result.h"
#include "platform/Platform.h"

namespace Ui {
class TKillForm;
}

namespace korvane {

// What the confirmation needs of the rest of the program. An unset hook does nothing.
struct KillFormHooks {
    std::function<void(const std::string& file)> PlaySound{};  // a file of the wav folder
    std::function<void(const std::string& text)> ShowMessageDialog{};
    std::function<Status(std::uint32_t pid)> TerminateProcess{};
    korvane::SystemProcesses SystemProcesses{};
    std::string OwnExecutableName{};  // the monitor's own executable file name, suffix included
};

// Confirmation before a process of the list is terminated.
class TKillForm : public QDialog {
    Q_OBJECT

public:
    explicit TKillForm(QWidget* parent = nullptr);
    ~TKillForm() override;

    void SetHooks(KillFormHooks callbacks) { hooks = std::move(callbacks); }
    // Shows the process modally; returns when the window is closed.
    void Confirm(const std::string& pid, const std::string& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void BitBtnKillProcessClick();
    void BitBtnCancelClick();

    void PlaySound(const std::string& file) const;

    std::unique_ptr<Ui::TKillForm> ui;
    KillFormHooks hooks;
    bool placed = false;
};

}  // namespace korvane
