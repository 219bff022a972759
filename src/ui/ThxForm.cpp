#include "ui/ThxForm.h"

#include "ui/FormColours.h"
#include "ui_ThxForm.h"

namespace korvane {

TThxForm::TThxForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TThxForm>()) {
    ui->setupUi(this);
    setFixedSize(size());
    PaintCream(*this);
}

TThxForm::~TThxForm() = default;

}  // namespace korvane
