/*
 * Sets up the yes/no window as a fixed-size dialog that stays on top, with both buttons wired to
 * their handlers. Each showing centres it, plays the notification sound, focuses the first button
 * and resets the answer; the first button answers yes and accepts, the second answers no and
 * rejects.
 */
#include "ui/MegerositForm.h"

#include "ui/FormColours.h"
#include "ui/PlainStyleSheets.h"
#include "ui/SoundPlayer.h"
#include "ui/WindowPlacement.h"
#include "ui_MegerositForm.h"

namespace korvane {

TMegerositForm::TMegerositForm(TSoundPlayer& sounds, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TMegerositForm>()),
      sounds(sounds) {
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    // Fixed at the size the loaded layout gave it.
    setFixedSize(size());
    PaintCream(*this);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TMegerositForm::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TMegerositForm::BitBtn2Click);
}

TMegerositForm::~TMegerositForm() = default;

void TMegerositForm::SetMessage(const std::string& text) {
    ui->LabelMsg->setText(QString::fromStdString(text));
}

void TMegerositForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOn(*this, nullptr);
    sounds.PlaySoundFile(wave::Notification);
    ui->BitBtn1->setFocus();
    // Reset on each showing, so a reused window does not keep an earlier yes.
    answer = false;
}

void TMegerositForm::BitBtn1Click() {
    sounds.PlaySoundFile(wave::Click);
    answer = true;
    accept();
}

void TMegerositForm::BitBtn2Click() {
    sounds.PlaySoundFile(wave::Click);
    answer = false;
    reject();
}

}  // namespace korvane
