#include "views/SelectForm.h"

#include "ui_SelectForm.h"

namespace korvane {

TSelectForm::TSelectForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TSelectForm>()) {
    ui->setupUi(this);
    setFixedSize(size());
}

TSelectForm::~TSelectForm() = default;

}  // namespace korvane
