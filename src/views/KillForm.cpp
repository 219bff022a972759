#include "views/KillForm.h"

#include <QGuiApplication>
#include <QScreen>

#include "settings/SoundEffects.h"
#include "ui_KillForm.h"
#include "views/KillRules.h"

namespace korvane {

TKillForm::TKillForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TKillForm>()) {
    ui->setupUi(this);
    setFixedSize(size());
    setModal(true);
    connect(ui->BitBtnKillProcess, &QPushButton::clicked, this, [this] { BitBtnKillProcessClick(); });
    connect(ui->BitBtnCancel, &QPushButton::clicked, this, [this] { BitBtnCancelClick(); });
}

TKillForm::~TKillForm() = default;

void TKillForm::Confirm(const std::string& pid, const std::string& name) {
    ui->LabelPID->setText(QString::fromStdString(pid));
    ui->LabelName->setText(QString::fromStdString(name));
    exec();
}

void TKillForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!placed) {
        placed = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    FormShow();
}

void TKillForm::FormShow() { ui->BitBtnCancel->setFocus(); }

void TKillForm::BitBtnKillProcessClick() {
    PlaySound(wave::Function);
    const KillOutcome outcome = KillNow(ui->LabelPID->text().toStdString(), ui->LabelName->text().toStdString(),
                                        hooks.OwnExecutableName, hooks.SystemProcesses, hooks.TerminateProcess);
    for (const std::string& message : outcome.Messages)
        if (hooks.ShowMessageDialog) hooks.ShowMessageDialog(message);
    if (outcome.CloseWindow) accept();
}

void TKillForm::BitBtnCancelClick() {
    PlaySound(wave::Click);
    reject();
}

void TKillForm::PlaySound(const std::string& file) const {
    if (hooks.PlaySound) hooks.PlaySound(file);
}

}  // namespace korvane
