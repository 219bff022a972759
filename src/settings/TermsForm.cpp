#include "settings/TermsForm.h"

#include "ui_TermsForm.h"

namespace korvane {

TTermsForm::TTermsForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TTermsForm>()) {
    ui->setupUi(this);
    setFixedSize(size());
}

TTermsForm::~TTermsForm() = default;

}  // namespace korvane
