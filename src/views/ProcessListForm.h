#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TProcessListForm;
}

namespace korvane {

// The latest process snapshot as a sortable list, from which a process is scanned or terminated.
// Resizable, because its first showing fills the monitor of the main window.
class TProcessListForm : public QWidget {
    Q_OBJECT

public:
    explicit TProcessListForm(QWidget* parent = nullptr);
    ~TProcessListForm() override;

private:
    std::unique_ptr<Ui::TProcessListForm> ui;
};

}  // namespace korvane
