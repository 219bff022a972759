#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TMatrixForm;
}

namespace korvane {

// The current and highest working set of every process as a row of bars.
// Resizable, because the graph's baseline follows the window's height.
class TMatrixForm : public QWidget {
    Q_OBJECT

public:
    explicit TMatrixForm(QWidget* parent = nullptr);
    ~TMatrixForm() override;

private:
    std::unique_ptr<Ui::TMatrixForm> ui;
};

}  // namespace korvane
