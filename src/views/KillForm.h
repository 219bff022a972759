#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TKillForm;
}

namespace korvane {

// Confirmation before a process of the list is terminated.
class TKillForm : public QDialog {
    Q_OBJECT

public:
    explicit TKillForm(QWidget* parent = nullptr);
    ~TKillForm() override;

private:
    std::unique_ptr<Ui::TKillForm> ui;
};

}  // namespace korvane
