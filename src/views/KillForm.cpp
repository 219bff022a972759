/*
 * Asks before a process is terminated. Confirm stores the PID, name and identity taken when the
 * row was chosen, builds the window if needed, fills its labels and runs it modally. Kill now
 * passes the stored values to KillNow and shows each resulting message, while Cancel just closes.
 */
#include "views/KillForm.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/ElidedText.h"
#include "ui/PlainStyleSheets.h"
#include "ui/SoundEffects.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowServices.h"
#include "ui_KillForm.h"
#include "views/KillRules.h"

namespace korvane {

TKillForm::TKillForm(WindowServices& services, QWidget* parent)
    : BuiltOnShow(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TKillForm>()),
      services(services) {}

void TKillForm::BuildContents() {
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    setFixedSize(size());
    setModal(true);
    connect(ui->BitBtnKillProcess, &QPushButton::clicked, this, [this] { BitBtnKillProcessClick(); });
    connect(ui->BitBtnCancel, &QPushButton::clicked, this, [this] { BitBtnCancelClick(); });
}

TKillForm::~TKillForm() = default;

void TKillForm::Confirm(const std::string& pid, const std::string& name,
                        std::optional<ProcessIdentity> chosen) {
    // Stored before the window runs, because the button handler reads these rather than the
    // labels, whose name may be cut.
    chosenProcess = chosen;
    chosenPID = pid;
    chosenName = name;
    EnsureBuilt();
    ui->LabelPID->setText(QString::fromStdString(pid));
    SetElidedText(*ui->LabelName, QString::fromStdString(name));
    exec();
}

void TKillForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred only on the first showing, so later showings keep where the window was.
    if (!placed) {
        placed = true;
        CentreOn(*this, nullptr);
    }
    FormShow();
}

// Focus starts on Cancel at each showing, not on the button that terminates.
void TKillForm::FormShow() { ui->BitBtnCancel->setFocus(); }

void TKillForm::BitBtnKillProcessClick() {
    services.PlaySound(wave::Function);
    const KillOutcome outcome = KillNow(
        chosenPID, chosenName, services.OwnExecutableName(), services.SystemProcessIds(), chosenProcess,
        [this](const ProcessIdentity& process) { return services.TerminateProcess(process); });
    for (const std::string& message : outcome.Messages) services.ShowMessageDialog(message);
    // Only a refusal of the monitor itself keeps the window open; every other outcome closes it.
    if (outcome.CloseWindow) accept();
}

void TKillForm::BitBtnCancelClick() {
    services.PlaySound(wave::Click);
    reject();
}

}  // namespace korvane
