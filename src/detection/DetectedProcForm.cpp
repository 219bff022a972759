#include "detection/DetectedProcForm.h"

#include "ui_DetectedProcForm.h"

namespace korvane {

TDetectedProcForm::TDetectedProcForm(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TDetectedProcForm>()) {
    ui->setupUi(this);
}

TDetectedProcForm::~TDetectedProcForm() = default;

}  // namespace korvane
