#include "views/ProcessListForm.h"

#include "ui_ProcessListForm.h"

namespace korvane {

TProcessListForm::TProcessListForm(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TProcessListForm>()) {
    ui->setupUi(this);
}

TProcessListForm::~TProcessListForm() = default;

}  // namespace korvane
