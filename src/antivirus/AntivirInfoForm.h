#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TAntivirInfoForm;
}

namespace korvane {

// What the program knows of the detected antivirus product and its scanner command lines.
class TAntivirInfoForm : public QWidget {
    Q_OBJECT

public:
    explicit TAntivirInfoForm(QWidget* parent = nullptr);
    ~TAntivirInfoForm() override;

private:
    std::unique_ptr<Ui::TAntivirInfoForm> ui;
};

}  // namespace korvane
