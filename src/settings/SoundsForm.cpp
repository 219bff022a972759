#include "settings/SoundsForm.h"

#include "ui_SoundsForm.h"

namespace korvane {

TSoundsForm::TSoundsForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TSoundsForm>()) {
    ui->setupUi(this);
    setFixedSize(size());
}

TSoundsForm::~TSoundsForm() = default;

}  // namespace korvane
