#include "views/MatrixForm.h"

#include "ui/FormColours.h"
#include "ui_MatrixForm.h"

namespace korvane {

TMatrixForm::TMatrixForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), ui(std::make_unique<Ui::TMatrixForm>()) {
    ui->setupUi(this);
    PaintCream(*this);
}

TMatrixForm::~TMatrixForm() = default;

}  // namespace korvane
