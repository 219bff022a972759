#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TSettingsForm;
}

namespace korvane {

// Every option of the program; each control's action applies its option at once.
class TSettingsForm : public QWidget {
    Q_OBJECT

public:
    explicit TSettingsForm(QWidget* parent = nullptr);
    ~TSettingsForm() override;

private:
    std::unique_ptr<Ui::TSettingsForm> ui;
};

}  // namespace korvane
