#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TTopProcForm;
}

namespace korvane {

// The day's history of top processes.
// Resizable, because its first showing fills the monitor of the main window.
class TTopProcForm : public QWidget {
    Q_OBJECT

public:
    explicit TTopProcForm(QWidget* parent = nullptr);
    ~TTopProcForm() override;

private:
    std::unique_ptr<Ui::TTopProcForm> ui;
};

}  // namespace korvane
