/*
 * Builds the message window at construction, fixed at its designed size, and plays its sounds
 * through the given player. SetMessage and Message set and read the label; each showing centres
 * the window, sounds a notification and puts focus on its one button, which clicks and accepts.
 */
#include "ui/UzenetForm1.h"

#include "ui/FormColours.h"
#include "ui/PlainStyleSheets.h"
#include "ui/SoundPlayer.h"
#include "ui/WindowPlacement.h"
#include "ui_UzenetForm1.h"

namespace korvane {

TUzenetForm1::TUzenetForm1(TSoundPlayer& sounds, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TUzenetForm1>()),
      sounds(sounds) {
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    setFixedSize(size());
    PaintCream(*this);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TUzenetForm1::BitBtn1Click);
}

TUzenetForm1::~TUzenetForm1() = default;

void TUzenetForm1::SetMessage(const std::string& text) {
    ui->LabelMsg->setText(QString::fromStdString(text));
}

std::string TUzenetForm1::Message() const { return ui->LabelMsg->text().toStdString(); }

void TUzenetForm1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOn(*this, nullptr);
    sounds.PlaySoundFile(wave::Notification);
    // Focus on the button lets the keyboard close the message at once.
    ui->BitBtn1->setFocus();
}

void TUzenetForm1::BitBtn1Click() {
    sounds.PlaySoundFile(wave::Click);
    accept();
}

}  // namespace korvane
