#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TMegerositForm;
}

namespace korvane {

// The yes/no question window; it has no caption buttons, so only its own buttons answer.
class TMegerositForm : public QDialog {
    Q_OBJECT

public:
    explicit TMegerositForm(QWidget* parent = nullptr);
    ~TMegerositForm() override;

private:
    std::unique_ptr<Ui::TMegerositForm> ui;
};

}  // namespace korvane
