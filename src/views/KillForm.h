#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "ui/BuiltOnShow.h"

namespace Ui {
class TKillForm;
}

namespace korvane {

class WindowServices;

// Confirmation before a process of the list is terminated.
class TKillForm : public BuiltOnShow<QDialog> {
    Q_OBJECT

public:
    explicit TKillForm(WindowServices& services, QWidget* parent = nullptr);
    ~TKillForm() override;

    // Shows the process modally; returns when the window is closed. chosen is the process as it
    // was identified when its row was chosen, empty when it had already ended.
    void Confirm(const std::string& pid, const std::string& name, std::optional<ProcessIdentity> chosen);

protected:
    void BuildContents() override;
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void BitBtnKillProcessClick();
    void BitBtnCancelClick();

    std::unique_ptr<Ui::TKillForm> ui;
    WindowServices& services;
    std::optional<ProcessIdentity> chosenProcess;
    // The process as chosen; its name's label may show it cut.
    std::string chosenPID;
    std::string chosenName;
    bool placed = false;
};

}  // namespace korvane
