#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TScanForm;
}

namespace korvane {

// Waits for the log of a running antivirus scan, shows it and offers to mark the executable as checked.
class TScanForm : public QWidget {
    Q_OBJECT

public:
    explicit TScanForm(QWidget* parent = nullptr);
    ~TScanForm() override;

private:
    std::unique_ptr<Ui::TScanForm> ui;
};

}  // namespace korvane
