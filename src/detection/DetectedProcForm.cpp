#include "detection/DetectedProcForm.h"

#include "ui_DetectedProcForm.h"

namespace korvane {

TDetectedProcForm::TDetectedProcForm(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TDetectedProcForm>()) {
    ui->setupUi(this);
    // The panel and its side windows are seldom the active window; their hints show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

TDetectedProcForm::~TDetectedProcForm() = default;

}  // namespace korvane
