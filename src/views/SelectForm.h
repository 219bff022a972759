#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TSelectForm;
}

namespace korvane {

// The image names the per-process graph shows when it is limited to selected processes.
class TSelectForm : public QWidget {
    Q_OBJECT

public:
    explicit TSelectForm(QWidget* parent = nullptr);
    ~TSelectForm() override;

private:
    std::unique_ptr<Ui::TSelectForm> ui;
};

}  // namespace korvane
