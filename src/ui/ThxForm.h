#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TThxForm;
}

namespace korvane {

// The about window: version, home page, readme, licence and the supported antivirus products.
class TThxForm : public QDialog {
    Q_OBJECT

public:
    explicit TThxForm(QWidget* parent = nullptr);
    ~TThxForm() override;

private:
    std::unique_ptr<Ui::TThxForm> ui;
};

}  // namespace korvane
