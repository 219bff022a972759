#include "cpu/CPUForm.h"

#include "ui_CPUForm.h"

namespace korvane {

TCPUForm::TCPUForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      ui(std::make_unique<Ui::TCPUForm>()) {
    ui->setupUi(this);
    setFixedSize(size());
}

TCPUForm::~TCPUForm() = default;

}  // namespace korvane
