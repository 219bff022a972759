#include "views/TopProcForm.h"

#include "ui_TopProcForm.h"

namespace korvane {

TTopProcForm::TTopProcForm(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TTopProcForm>()) {
    ui->setupUi(this);
}

TTopProcForm::~TTopProcForm() = default;

}  // namespace korvane
