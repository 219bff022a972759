#include "antivirus/ScanForm.h"

#include "ui_ScanForm.h"

namespace korvane {

TScanForm::TScanForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TScanForm>()) {
    ui->setupUi(this);
    setFixedSize(size());
}

TScanForm::~TScanForm() = default;

}  // namespace korvane
