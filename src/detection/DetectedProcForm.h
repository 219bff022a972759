#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TDetectedProcForm;
}

namespace korvane {

// Every executable ever detected, with its details, the event log and the network monitor.
// Resizable, because its first showing fills the monitor of the main window.
class TDetectedProcForm : public QWidget {
    Q_OBJECT

public:
    explicit TDetectedProcForm(QWidget* parent = nullptr);
    ~TDetectedProcForm() override;

private:
    std::unique_ptr<Ui::TDetectedProcForm> ui;
};

}  // namespace korvane
