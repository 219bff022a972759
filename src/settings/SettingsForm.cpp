/*
 * Shows every option of the run's settings record in a Qt window that is built on its first show,
 * and applies each change the moment a control is used. Each control's slot writes data.Options or
 * data.Export, plays a sound through the window services and emits a signal for the main window.
 * ShowOptions and ShowExportOptions copy the records back into the controls, using setChecked and
 * signal blockers so that filling never counts as a user action. Text fields are committed through
 * the event filter on focus loss, and closing, the close button and the test mail all save through
 * SaveSettings. The methods the main window calls check Built() and otherwise touch only the
 * records.
 */
#include "settings/SettingsForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>

#include "common/AsciiCase.h"
#include "common/CsvText.h"
#include "common/PictureFormat.h"
#include "common/Utf8Path.h"
#include "settings/ExportSettings.h"
#include "settings/PasswordFile.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsRules.h"
#include "ui/ElidedText.h"
#include "ui/FormColours.h"
#include "ui/PlainStyleSheets.h"
#include "ui/SoundEffects.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowServices.h"
#include "ui_SettingsForm.h"
#include "views/ProcessSelection.h"

namespace korvane {

namespace {

// QString::fromStdString reads the bytes as UTF-8 and toStdString gives UTF-8, so these carry text
// between the record and the controls.
QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

}  // namespace

// Only stores its arguments; the controls are made later in BuildContents. The hints give a title
// bar with the system menu and a close button, and no other buttons.
TSettingsForm::TSettingsForm(const SettingsWindowData& data, WindowServices& services, QWidget* parent)
    : BuiltOnShow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      data(data),
      services(services),
      ui(std::make_unique<Ui::TSettingsForm>()) {}

// Wire runs before ShowOptions, which does not trigger any slot: setChecked emits no clicked,
// setText emits no textEdited, and the slider is blocked. The password and autorun result come
// from SetPassword and ShowAutorun calls made before the window existed.
void TSettingsForm::BuildContents() {
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    // Fixes the window at the size the form layout gave it.
    setFixedSize(size());
    PaintCream(*this);
    // The password is masked with "#".
    ui->ModEditPW->setStyleSheet("font-size: 11px; lineedit-password-character: 35;");
    const AutorunTexts texts = data.Actions.Wording();
    ui->CheckBoxRunAtStartup->setToolTip(Q(texts.RunAtStartupHint));
    ui->CheckBoxLink->setToolTip(Q(texts.LinkHint));
    // A caption longer than its place shows its beginning, and its hint shows it whole.
    for (QCheckBox* box : findChildren<QCheckBox*>()) SetElidedText(*box, box->text());
    Wire();
    WireExport();
    ShowOptions();
    ui->ModEditPW->setText(Q(startPassword));
    ui->LabelResult->setText(Q(autorunResult));
}

TSettingsForm::~TSettingsForm() = default;

// clicked comes only from a user click or click(), never from setChecked, so filling the box from
// the record stores nothing and plays no sound.
void TSettingsForm::Bind(QCheckBox* box, bool Settings::*member) {
    connect(box, &QCheckBox::clicked, this, [this, member](bool checked) {
        data.Options.*member = checked;
        services.PlaySound(wave::CheckBox);
    });
}

void TSettingsForm::Wire() {
    Bind(ui->CheckBoxOnTop, &Settings::CheckBoxOnTop);
    // A second slot on the same box; Qt runs slots in connection order, so Bind's slot has already
    // stored the new state when OnTopChanged is emitted.
    connect(ui->CheckBoxOnTop, &QCheckBox::clicked, this, [this](bool on) {
        emit OnTopChanged(on);
        raise();
    });
    Bind(ui->CheckBoxAnim, &Settings::CheckBoxAnim);
    // Shared by the graph boxes. The enabling step matters because CheckBoxDelta follows
    // CheckBoxMinMax and CheckBoxUserSelected follows CheckBoxTPIndicator.
    const auto graph = [this] {
        services.PlaySound(wave::CheckBox);
        ApplyEnabling();
        emit GraphOptionsChanged();
    };
    for (auto [box, member] : {std::pair{ui->CheckBoxMinMax, &Settings::CheckBoxMinMax},
                               std::pair{ui->CheckBoxDelta, &Settings::CheckBoxDelta},
                               std::pair{ui->CheckBoxTPIndicator, &Settings::CheckBoxTPIndicator},
                               std::pair{ui->CheckBoxUserSelected, &Settings::CheckBoxUserSelected},
                               std::pair{ui->CheckBoxIndicators, &Settings::CheckBoxIndicators}}) {
        connect(box, &QCheckBox::clicked, this, [this, member, graph](bool checked) {
            data.Options.*member = checked;
            graph();
        });
    }
    // The main window's action plays the sound and draws the picture.
    connect(ui->CheckBoxBackground, &QCheckBox::clicked, this, [this](bool checked) {
        data.Options.CheckBoxBackground = checked;
        emit BackgroundChanged();
    });
    connect(ui->CheckBoxRunAtStartup, &QCheckBox::clicked, this, &TSettingsForm::CheckBoxRunAtStartupClick);
    connect(ui->CheckBoxLink, &QCheckBox::clicked, this, &TSettingsForm::CheckBoxLinkClick);
    Bind(ui->CheckBoxShowQuestions, &Settings::CheckBoxShowQuestions);
    // No sound of its own: the main window's menu action sounds.
    connect(ui->CheckBoxMenuVisible, &QCheckBox::clicked, this, [this](bool checked) {
        data.Options.CheckBoxMenuVisible = checked;
        emit MenuVisibleChanged();
    });
    connect(ui->CheckBoxAutoExport, &QCheckBox::clicked, this, [this](bool checked) {
        data.Options.CheckBoxAutoExport = checked;
        services.PlaySound(wave::CheckBox);
        ApplyEnabling();
    });
    Bind(ui->CheckBoxAutoGen, &Settings::CheckBoxAutoGen);
    Bind(ui->CheckBoxMemScan, &Settings::CheckBoxMemScan);
    // valueChanged fires for every change, including setValue, which is why ShowOptions and
    // FormShow block it while filling the slider.
    connect(ui->TrackBarVal, &QSlider::valueChanged, this, [this] {
        services.PlaySound(wave::CheckBox);
        TrackBarValChange();
    });
    connect(ui->CheckBoxSounds, &QCheckBox::clicked, this, &TSettingsForm::CheckBoxSoundsClick);
    connect(ui->BitBtnSounds, &QPushButton::clicked, this, [this] {
        services.PlaySound(wave::Click);
        // Does nothing until SetSoundsWindow has given a dialog.
        if (soundsWindow) soundsWindow->exec();
    });
    connect(ui->CheckBoxAutoWarning, &QCheckBox::clicked, this, [this](bool checked) {
        data.Options.CheckBoxAutoWarning = checked;
        CheckBoxAutoWarningClick();
    });
    Bind(ui->CheckBoxNewPrDetected, &Settings::CheckBoxNewPrDetected);
    Bind(ui->CheckBoxSysLoad, &Settings::CheckBoxSysLoad);
    Bind(ui->CheckBoxPrCount, &Settings::CheckBoxPrCount);
    Bind(ui->CheckBoxCPUUsage, &Settings::CheckBoxCPUUsage);
    Bind(ui->CheckBoxGraphAttach, &Settings::CheckBoxGraphAttach);
    Bind(ui->CheckBoxTLS, &Settings::CheckBoxTLS);
    // activated comes only from the user; the index is stored as is, and reading the file keeps
    // MCPortSelect within 0..2.
    connect(ui->MCPortSelect, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        services.PlaySound(wave::CheckBox);
        data.Options.MCPortSelect = index;
    });
    connect(ui->MCSSLMethod, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        services.PlaySound(wave::CheckBox);
        data.Options.MCSSLMethod = index;
    });
    // A choice copies the name into ModEdit1; DropDown first refills the list from the running
    // processes.
    connect(ui->MC1, qOverload<int>(&QComboBox::activated), this, [this] { MC1Click(); });
    connect(ui->MC1, &TModCombo::DropDown, this, [this] { MC1DropDown(); });
    connect(ui->BitBtnGmailSet, &QPushButton::clicked, this, &TSettingsForm::BitBtnGmailSetClick);
    connect(ui->BitBtnConTest, &QPushButton::clicked, this, &TSettingsForm::BitBtnConTestClick);
    connect(ui->BitBtnLog, &QPushButton::clicked, this, &TSettingsForm::BitBtnLogClick);
    connect(ui->BitBtnLastMail, &QPushButton::clicked, this, &TSettingsForm::BitBtnLastMailClick);
    connect(ui->BitBtnClose, &QPushButton::clicked, this, &TSettingsForm::BitBtnCloseClick);
    // Focus changes on these fields go through eventFilter, which commits the texts on every focus
    // loss.
    for (QWidget* field : std::initializer_list<QWidget*>{
             ui->ModEdit1, ui->MC1, ui->ModEditPW, ui->ModEditRecipient, ui->ModEditSender, ui->ModEditSMTP,
             ui->SuperEditValue, ui->SuperEditValue2, ui->SuperEditValue3})
        field->installEventFilter(this);
    // The list is filled from the running processes as it opens.
    ui->MC1->installEventFilter(this);
    // setText does not emit textEdited, so lower-casing here does not call itself again.
    connect(ui->ModEdit1, &QLineEdit::textEdited, this,
            [this](const QString& text) { ui->ModEdit1->setText(text.toLower()); });
    // The field counts characters, the file bytes: an accented password is cut to what is stored.
    connect(ui->ModEditPW, &QLineEdit::textEdited, this, [this](const QString& text) {
        const std::string typed = S(text);
        const std::string_view kept = PasswordFieldText(typed);
        // setText is called only when something was cut, so ordinary typing keeps its cursor.
        if (kept.size() != typed.size()) ui->ModEditPW->setText(Q(std::string(kept)));
    });
}

// On FocusOut the field's own check runs first, since ModEdit1Exit and ThresholdExit may rewrite
// the text, and then StoreTexts copies every text into the record. Returning the base result lets
// each event still reach its widget.
bool TSettingsForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        MailFieldEnter(watched);
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == ui->ModEdit1) ModEdit1Exit();
        if (watched == ui->MC1) MC1Click();
        if (watched == ui->ModEditPW) ModEditPWExit();
        ThresholdExit(watched);
        StoreTexts();
    }
    return QWidget::eventFilter(watched, event);
}

// Before the window is built only the record is kept; BuildContents calls this once the controls
// exist.
void TSettingsForm::ShowOptions() {
    if (!Built()) return;
    const Settings& o = data.Options;
    const std::pair<QCheckBox*, bool> boxes[] = {
        {ui->CheckBoxOnTop, o.CheckBoxOnTop},
        {ui->CheckBoxAnim, o.CheckBoxAnim},
        {ui->CheckBoxMinMax, o.CheckBoxMinMax},
        {ui->CheckBoxDelta, o.CheckBoxDelta},
        {ui->CheckBoxBackground, o.CheckBoxBackground},
        {ui->CheckBoxRunAtStartup, o.CheckBoxRunAtStartup},
        {ui->CheckBoxAutoExport, o.CheckBoxAutoExport},
        {ui->CheckBoxAutoGen, o.CheckBoxAutoGen},
        {ui->CheckBoxTPIndicator, o.CheckBoxTPIndicator},
        {ui->CheckBoxMemScan, o.CheckBoxMemScan},
        {ui->CheckBoxShowQuestions, o.CheckBoxShowQuestions},
        {ui->CheckBoxSounds, o.CheckBoxSounds},
        {ui->CheckBoxLink, o.CheckBoxLink},
        {ui->CheckBoxUserSelected, o.CheckBoxUserSelected},
        {ui->CheckBoxAutoWarning, o.CheckBoxAutoWarning},
        {ui->CheckBoxNewPrDetected, o.CheckBoxNewPrDetected},
        {ui->CheckBoxSysLoad, o.CheckBoxSysLoad},
        {ui->CheckBoxPrCount, o.CheckBoxPrCount},
        {ui->CheckBoxGraphAttach, o.CheckBoxGraphAttach},
        {ui->CheckBoxTLS, o.CheckBoxTLS},
        {ui->CheckBoxCPUUsage, o.CheckBoxCPUUsage},
        {ui->CheckBoxMenuVisible, o.CheckBoxMenuVisible},
        {ui->CheckBoxIndicators, o.CheckBoxIndicators},
    };
    // setChecked emits no clicked signal, so no option's action or sound runs here.
    for (const auto& [box, checked] : boxes) box->setChecked(checked);
    {
        // Blocked because valueChanged would play a sound and emit ProcessIntervalChanged.
        const QSignalBlocker quiet(ui->TrackBarVal);
        ui->TrackBarVal->setValue(o.TrackBarVal);
    }
    // Read back from the slider, so the label shows the value after the slider has kept it within
    // its range.
    ui->ModEditVal->setText(QString::number(ui->TrackBarVal->value()));
    ui->ModEdit1->setText(Q(o.ModEdit1));
    ui->SuperEditValue->setText(Q(o.SuperEditValue));
    ui->SuperEditValue2->setText(Q(o.SuperEditValue2));
    ui->SuperEditValue3->setText(Q(o.SuperEditValue3));
    ui->ModEditRecipient->setText(Q(o.ModEditRecipient));
    ui->ModEditSender->setText(Q(o.ModEditSender));
    ui->ModEditSMTP->setText(Q(o.ModEditSMTP));
    // setCurrentIndex does not emit activated, so the port and method slots stay quiet.
    ui->MCPortSelect->setCurrentIndex(o.MCPortSelect);
    ui->MCSSLMethod->setCurrentIndex(o.MCSSLMethod);
    ShowExportOptions();
    ApplyEnabling();
}

void TSettingsForm::WireExport() {
    // Each box writes its ExportSettings member and then saves export.ini through
    // ExportOptionChanged.
    for (auto [box, member] : {std::pair{ui->CheckBoxNotifications, &ExportSettings::Notifications},
                               std::pair{ui->CheckBoxNotifyNewPrograms, &ExportSettings::NotifyNewPrograms},
                               std::pair{ui->CheckBoxMetrics, &ExportSettings::Metrics}}) {
        connect(box, &QCheckBox::clicked, this, [this, member](bool checked) {
            data.Export.*member = checked;
            ExportOptionChanged();
        });
    }
    connect(ui->ModEditMetricsListen, &QLineEdit::editingFinished, this, &TSettingsForm::MetricsListenExit);
    connect(ui->SpinMetricsTop, &QSpinBox::editingFinished, this, [this] {
        // editingFinished also comes on a focus loss with nothing changed; this return stops such
        // a case from saving and playing a sound.
        if (ui->SpinMetricsTop->value() == data.Export.MetricsTopCount) return;
        data.Export.MetricsTopCount = ui->SpinMetricsTop->value();
        ExportOptionChanged();
    });
}

void TSettingsForm::ShowExportOptions() {
    const ExportSettings& e = data.Export;
    ui->CheckBoxNotifications->setChecked(e.Notifications);
    ui->CheckBoxNotifyNewPrograms->setChecked(e.NotifyNewPrograms);
    ui->CheckBoxMetrics->setChecked(e.Metrics);
    ui->ModEditMetricsListen->setText(Q(e.MetricsListen.Text()));
    const QSignalBlocker quiet(ui->SpinMetricsTop);
    ui->SpinMetricsTop->setValue(e.MetricsTopCount);
}

// A text that does not parse puts the stored address back and shows the refusal. A valid one is
// shown in its parsed form, and only a changed address is stored and saved.
void TSettingsForm::MetricsListenExit() {
    const auto address = ParseListenAddress(S(ui->ModEditMetricsListen->text()));
    if (!address) {
        ui->ModEditMetricsListen->setText(Q(data.Export.MetricsListen.Text()));
        services.ShowMessageDialog(ListenAddressRefusedText);
        return;
    }
    ui->ModEditMetricsListen->setText(Q(address->Text()));
    if (address->Text() == data.Export.MetricsListen.Text()) return;
    data.Export.MetricsListen = *address;
    ExportOptionChanged();
}

void TSettingsForm::ExportOptionChanged() {
    services.PlaySound(wave::CheckBox);
    ApplyEnabling();
    if (const Status saved = data.ExportFile.Save(data.Export); !saved)
        services.ShowMessageDialog(saved.Error);
    emit ExportChanged();
}

// Kept for BuildContents when the window is not built yet; otherwise shown at once.
void TSettingsForm::SetPassword(const std::string& password) {
    startPassword = password;
    if (Built()) ui->ModEditPW->setText(Q(password));
}

// The record and the result text change even before the window exists, so BuildContents and
// ShowOptions show them later.
void TSettingsForm::ShowAutorun(const AutorunView& view) {
    data.Options.CheckBoxRunAtStartup = view.Checked;
    autorunResult = view.LabelResult;
    if (!Built()) return;
    // Disarmed around the correction, so putting the box back is no click.
    ui->CheckBoxRunAtStartup->setChecked(view.Checked);
    ui->LabelResult->setText(Q(view.LabelResult));
}

void TSettingsForm::ApplyEnabling() {
    if (!Built()) return;
    const Settings& o = data.Options;
    // Example: with CheckBoxTPIndicator off and CheckBoxUserSelected checked, CheckBoxUserSelected
    // is disabled, so ModEdit1 and then MC1 are disabled too.
    ui->CheckBoxDelta->setEnabled(o.CheckBoxMinMax);
    ui->CheckBoxUserSelected->setEnabled(o.CheckBoxTPIndicator);
    ui->ModEdit1->setEnabled(o.CheckBoxUserSelected && ui->CheckBoxUserSelected->isEnabled());
    ui->MC1->setEnabled(ui->ModEdit1->isEnabled());
    ui->CheckBoxAutoGen->setEnabled(o.CheckBoxAutoExport);
    // Every mail control follows the warning switch alone.
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->CheckBoxNewPrDetected, ui->CheckBoxSysLoad, ui->CheckBoxPrCount, ui->CheckBoxCPUUsage,
             ui->CheckBoxGraphAttach, ui->CheckBoxTLS, ui->ModEditRecipient, ui->ModEditSender, ui->ModEditPW,
             ui->ModEditSMTP, ui->MCPortSelect, ui->MCSSLMethod, ui->BitBtnGmailSet, ui->BitBtnConTest,
             ui->BitBtnLog, ui->BitBtnLastMail, ui->SuperEditValue, ui->SuperEditValue2, ui->SuperEditValue3})
        control->setEnabled(o.CheckBoxAutoWarning);
    ui->CheckBoxNotifyNewPrograms->setEnabled(data.Export.Notifications);
    ui->ModEditMetricsListen->setEnabled(data.Export.Metrics);
    ui->SpinMetricsTop->setEnabled(data.Export.Metrics);
}

void TSettingsForm::CheckBoxRunAtStartupClick() {
    // Until ArmRunAtStartup, a click only records the box; the autorun entry is not touched.
    if (!runAtStartupArmed) {
        data.Options.CheckBoxRunAtStartup = ui->CheckBoxRunAtStartup->isChecked();
        return;
    }
    services.PlaySound(wave::CheckBox);
    // The box and the record then take the state the view reports, not the state the click gave.
    const AutorunView view = data.Actions.SetRunAtStartup(ui->CheckBoxRunAtStartup->isChecked());
    runAtStartupArmed = false;
    ShowAutorun(view);
    runAtStartupArmed = true;
    // Messages are shown only after the box has been set from the view.
    for (const std::string& message : view.Messages) services.ShowMessageDialog(message);
    emit AutorunChanged(view);
}

void TSettingsForm::CheckBoxLinkClick() {
    data.Options.CheckBoxLink = ui->CheckBoxLink->isChecked();
    services.PlaySound(wave::CheckBox);
    // A returned message is shown; an empty optional means there is nothing to report.
    if (auto message = data.Actions.KeepShortcut(data.Options.CheckBoxLink))
        services.ShowMessageDialog(*message);
}

void TSettingsForm::CheckBoxSoundsClick() {
    // The state before the click decides whether it sounds: switching off is heard.
    services.PlaySound(wave::CheckBox);
    data.Options.CheckBoxSounds = ui->CheckBoxSounds->isChecked();
    services.SetSoundsEnabled(data.Options.CheckBoxSounds);
    emit SoundsSwitched();
}

void TSettingsForm::CheckBoxAutoWarningClick() {
    // Also run by RunAutoWarningClick at the end of loading; each switch restarts the countdown at
    // WarningDelayAfterSwitch.
    data.WarningCountdown = WarningDelayAfterSwitch;
    ApplyEnabling();
    emit MailArmed(data.Options.CheckBoxAutoWarning);
    services.PlaySound(wave::CheckBox);
}

void TSettingsForm::TrackBarValChange() {
    // The record is written first, so anything reading it after the signal sees the new interval.
    data.Options.TrackBarVal = ui->TrackBarVal->value();
    ui->ModEditVal->setText(QString::number(data.Options.TrackBarVal));
    emit ProcessIntervalChanged(data.Options.TrackBarVal);
}

void TSettingsForm::MC1DropDown() {
    // The previous index is kept when the new list is long enough: index 5 with only 3 names falls
    // back to the first entry.
    const int remembered = ui->MC1->currentIndex();
    ui->MC1->clear();
    for (const std::string& name : RunningProcessNames(data.Bars)) ui->MC1->addItem(Q(name));
    ui->MC1->setCurrentIndex(remembered >= 0 && remembered < ui->MC1->count() ? remembered : 0);
}

void TSettingsForm::MC1Click() {
    // Empty when the list has not been filled or nothing is chosen; ModEdit1 is then left alone.
    if (ui->MC1->currentText().isEmpty()) return;
    ui->ModEdit1->setText(ui->MC1->currentText());
    // Unlike ModEdit1Exit, this does not show any message from the check.
    SetUserSelectedName(UserSelectedNameOnLeave(S(ui->ModEdit1->text())).Name);
}

void TSettingsForm::ModEdit1Exit() {
    const ImageNameOnLeave name = UserSelectedNameOnLeave(S(ui->ModEdit1->text()));
    // A message means the typed name was replaced; the replacement goes into the field as well as
    // the record.
    if (!name.Message.empty()) {
        services.ShowMessageDialog(name.Message);
        ui->ModEdit1->setText(Q(name.Name));
    }
    SetUserSelectedName(name.Name);
}

void TSettingsForm::SetUserSelectedName(const std::string& name) {
    // The record takes the field's text, while the figures take the checked name. The figures are
    // cleared so the earlier process's numbers do not carry over.
    data.Options.ModEdit1 = S(ui->ModEdit1->text());
    data.Processes.SelectedProcStats = {};
    data.Processes.SelectedProcStats.Name = name;
}

void TSettingsForm::ModEditPWExit() {
    // Saved, trimmed, on every focus loss, whether or not the text changed.
    const std::string password(TrimBlanks(S(ui->ModEditPW->text())));
    if (const Status written = data.Actions.SavePassword(password); !written)
        services.ShowMessageDialog(written.Error);
}

void TSettingsForm::ThresholdExit(QObject* field) {
    const struct {
        QLineEdit* Edit;
        int Minimum;
        const char* Replacement;
    } thresholds[] = {
        {ui->SuperEditValue, 20, "90"}, {ui->SuperEditValue2, 10, "100"}, {ui->SuperEditValue3, 10, "10"}};
    for (const auto& t : thresholds) {
        if (t.Edit == field)
            t.Edit->setText(Q(ThresholdOnLeave(S(t.Edit->text()), t.Minimum, t.Replacement)));
    }
}

void TSettingsForm::MailFieldEnter(QObject* field) {
    // Fields outside both lists keep a delay of 0 and change nothing.
    int delay = 0;
    if (field == ui->ModEditPW) delay = WarningDelayAfterPassword;
    for (QObject* mailField :
         std::initializer_list<QObject*>{ui->ModEditRecipient, ui->ModEditSender, ui->ModEditSMTP,
                                         ui->SuperEditValue, ui->SuperEditValue2, ui->SuperEditValue3})
        if (field == mailField) delay = WarningDelayAfterMailField;
    if (delay == 0) return;
    // Entering a mail field rearms the countdown and emits MailArmed(true) whether or not the
    // warning switch is on.
    data.WarningCountdown = delay;
    emit MailArmed(true);
}

// Copies the texts as typed; SettingsLines trims them when the file is written.
void TSettingsForm::StoreTexts() {
    if (!Built()) return;
    Settings& o = data.Options;
    o.ModEdit1 = S(ui->ModEdit1->text());
    o.SuperEditValue = S(ui->SuperEditValue->text());
    o.SuperEditValue2 = S(ui->SuperEditValue2->text());
    o.SuperEditValue3 = S(ui->SuperEditValue3->text());
    o.ModEditRecipient = S(ui->ModEditRecipient->text());
    o.ModEditSender = S(ui->ModEditSender->text());
    o.ModEditSMTP = S(ui->ModEditSMTP->text());
}

void TSettingsForm::BitBtnGmailSetClick() {
    services.PlaySound(wave::Click);
    // Stored first so that ShowOptions, which refills every control from the record, does not lose
    // what was typed.
    StoreTexts();
    ApplyGmailDefaults(data.Options);
    ShowOptions();
    // Not stored until the user enters and leaves the field.
    ui->ModEditPW->setText(GmailPasswordPlaceholder);
    for (const std::string& message : GmailDefaultsMessages()) services.ShowMessageDialog(message);
    // Focus goes to the sender field only when the mail controls are enabled.
    if (ui->ModEditSender->isEnabled()) ui->ModEditSender->setFocus();
}

void TSettingsForm::BitBtnConTestClick() {
    services.PlaySound(wave::Click);
    // The mailer reads settings.ini, so it is saved with the graph attachment on; the box is put
    // back afterwards, but the file keeps the attachment until the next save.
    const bool graphAttached = ui->CheckBoxGraphAttach->isChecked();
    // click() emits clicked, so Bind's slot also sets the record's CheckBoxGraphAttach and plays
    // its sound.
    if (!graphAttached) ui->CheckBoxGraphAttach->click();
    SaveSettings();
    services.SendTestMessage();
    if (!graphAttached) ui->CheckBoxGraphAttach->click();
}

void TSettingsForm::BitBtnLogClick() { OpenMailerFile("EmailLog.txt"); }

void TSettingsForm::BitBtnLastMailClick() { OpenMailerFile("email_sav.txt"); }

void TSettingsForm::OpenMailerFile(const std::string& name) {
    services.PlaySound(wave::Click);
    // The settings actions resolve the name to a path; a failed open shows a message naming the
    // file.
    if (!services.ShellOpen(Utf8FromPath(data.Actions.MailerFile(name))))
        services.ShowStandardMessage("Cannot open file " + name);
}

void TSettingsForm::BitBtnCloseClick() {
    // Saved before hiding, so the file holds the window's last texts.
    SaveSettings();
    services.PlaySound(wave::Click);
    hide();
}

void TSettingsForm::SaveSettings() {
    StoreTexts();
    if (const QWidget* main = services.MainWindow()) {
        // Left and Top record the main window's place, not this window's; without a main window
        // they keep their values.
        data.Options.Left = main->x();
        data.Options.Top = main->y();
    }
    if (const Status saved = data.Actions.SaveSettings(); !saved) services.ShowMessageDialog(saved.Error);
}

void TSettingsForm::ShowMaxima(const HistoryMaxima& maxima) {
    if (!Built()) return;
    ui->LabelMaxSysLoad->setText(QString::number(maxima.SystemLoad));
    ui->LabelMaxPrCount->setText(QString::number(maxima.ProcessCount));
    ui->LabelMaxCPUUsage->setText(Q(FormatFloat("00", maxima.CpuUsage, data.Separators)));
}

void TSettingsForm::showEvent(QShowEvent* event) {
    // Runs FormShow on every show, after Qt's own handling.
    QWidget::showEvent(event);
    FormShow();
}

void TSettingsForm::FormShow() {
    PaintCream(*this);
    {
        // Re-reads the interval on each show, with signals blocked so that no sound or
        // ProcessIntervalChanged follows.
        const QSignalBlocker quiet(ui->TrackBarVal);
        ui->TrackBarVal->setValue(data.Options.TrackBarVal);
    }
    ui->ModEditVal->setText(QString::number(ui->TrackBarVal->value()));
    ui->LabelSep->setText(Q(std::string(CsvSeparator)));
    // Centred on the main window each time it appears.
    CentreOn(*this, services.MainWindow());
}

void TSettingsForm::closeEvent(QCloseEvent* event) {
    // Never opened, nothing was typed: the record already holds every option.
    if (!Built()) return QWidget::closeEvent(event);
    // The same steps as a focus loss, without their dialogs: the texts, then the checked process
    // name, then the file.
    StoreTexts();
    SetUserSelectedName(UserSelectedNameOnLeave(S(ui->ModEdit1->text())).Name);
    SaveSettings();
    QWidget::closeEvent(event);
}

}  // namespace korvane
