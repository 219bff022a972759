#include "ui/UzenetForm1.h"

#include "ui/FormColours.h"
#include "ui_UzenetForm1.h"

namespace korvane {

TUzenetForm1::TUzenetForm1(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TUzenetForm1>()) {
    ui->setupUi(this);
    setFixedSize(size());
    PaintCream(*this);
}

TUzenetForm1::~TUzenetForm1() = default;

}  // namespace korvane
