#pragma once

#include <QDialog>
#include <memory>
#include <string>

namespace Ui {
class TKillForm;
}

namespace korvane {

class WindowServices;

// Confirmation before a process of the list is terminated.
class TKillForm : public QDialog {
    Q_OBJECT

public:
    explicit TKillForm(WindowServices& services, QWidget* parent = nullptr);
    ~TKillForm() override;

    // Shows the process modally; returns when the window is closed.
    void Confirm(const std::string& pid, const std::string& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void BitBtnKillProcessClick();
    void BitBtnCancelClick();

    std::unique_ptr<Ui::TKillForm> ui;
    WindowServices& services;
    bool placed = false;
};

}  // namespace korvane
