#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TTermsForm;
}

namespace korvane {

// The end-user terms, which the user accepts or declines.
class TTermsForm : public QDialog {
    Q_OBJECT

public:
    explicit TTermsForm(QWidget* parent = nullptr);
    ~TTermsForm() override;

private:
    std::unique_ptr<Ui::TTermsForm> ui;
};

}  // namespace korvane
