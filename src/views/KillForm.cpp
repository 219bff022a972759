#include "views/KillForm.h"

#include "ui_KillForm.h"

namespace korvane {

TKillForm::TKillForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TKillForm>()) {
    ui->setupUi(this);
    setFixedSize(size());
}

TKillForm::~TKillForm() = default;

}  // namespace korvane
