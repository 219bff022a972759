#include "antivirus/AntivirInfoForm.h"

#include "ui_AntivirInfoForm.h"

namespace korvane {

TAntivirInfoForm::TAntivirInfoForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TAntivirInfoForm>()) {
    ui->setupUi(this);
    setFixedSize(size());
}

TAntivirInfoForm::~TAntivirInfoForm() = default;

}  // namespace korvane
