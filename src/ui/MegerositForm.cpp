#include "ui/MegerositForm.h"

#include "ui/FormColours.h"
#include "ui_MegerositForm.h"

namespace korvane {

TMegerositForm::TMegerositForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TMegerositForm>()) {
    ui->setupUi(this);
    setFixedSize(size());
    PaintCream(*this);
}

TMegerositForm::~TMegerositForm() = default;

}  // namespace korvane
