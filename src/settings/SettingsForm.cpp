#include "settings/SettingsForm.h"

#include "ui/FormColours.h"
#include "ui_SettingsForm.h"

namespace korvane {

TSettingsForm::TSettingsForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TSettingsForm>()) {
    ui->setupUi(this);
    setFixedSize(size());
    PaintCream(*this);
}

TSettingsForm::~TSettingsForm() = default;

}  // namespace korvane
