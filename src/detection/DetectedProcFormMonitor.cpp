// The network monitor tab of the detected-process window.
#include <QListWidget>
#include <QMetaObject>
#include <QThreadPool>
#include <QTimer>
#include <charconv>

#include "common/AsciiCase.h"
#include "common/TextFile.h"
#include "detection/DetectedProcForm.h"
#include "detection/IpLocation.h"
#include "detection/NetworkMonitorLines.h"
#include "detection/ProcessDetection.h"
#include "ui/ElidedText.h"
#include "ui/HintText.h"
#include "ui/SoundEffects.h"
#include "ui/WindowServices.h"
#include "ui_DetectedProcForm.h"

namespace korvane {

namespace {

// Wraps std::string into QString for the many label and list texts below.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Look-ups waiting on a slow resolver each hold a thread; a few may wait side by side.
constexpr int LookupThreadCount = 4;
constexpr const char* TryingText = "Trying to get host name ...";
constexpr const char* NoLookupTimeText = "00:00:000";
constexpr const char* AutoStoppedText = "TCP/UDP Monitoring auto stopped!";
constexpr const char* AutoStoppedMessage =
    "TCP/UDP Monitoring auto stopped, because process is no longer running! Please select another process "
    "from "
    "the list!";

// Accepts only text that is wholly decimal digits once trimmed: " 1234 " gives 1234, while "",
// "12a" or a value too large for ProcessId give no PID, so Start does nothing.
std::optional<ProcessId> PidOf(const QString& text) {
    const std::string digits = text.trimmed().toStdString();
    ProcessId pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    // end must reach the last character, so trailing text after the digits is rejected rather than
    // ignored.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return pid;
}

}  // namespace

// Sets the tab's starting state: Start stays disabled until a drop-down fills the process choices,
// Stop is hidden, and the progress bar borrows PBar1's look with a 0 to 100 range that the timer
// cycles through.
void TDetectedProcForm::MonitorCreate() {
    TimerMonitor = new QTimer(this);
    TimerMonitor->setInterval(MonitorIntervalMs);
    lookupThreads = std::make_unique<QThreadPool>();
    lookupThreads->setMaxThreadCount(LookupThreadCount);
    ui->LB2->clear();
    ui->MC1->clear();
    ui->PBar2->setStyleSheet(ui->PBar1->styleSheet());
    ui->PBar2->setRange(0, 100);
    ui->PBar2->setValue(0);
    ui->BitBtnStart->setEnabled(false);
    ui->BitBtnStop->setVisible(false);
    ui->BitBtnStop->setEnabled(false);
    ui->LabelDNSWarning->setVisible(false);
    // The order of these names matters: the selected index is what IpLocationAddress later
    // receives.
    for (const char* name : IpLocationServiceNames()) ui->MCIPLocation->addItem(name);
    ui->MCIPLocation->setCurrentIndex(0);
    ShowPicture(*ui->ImageConsole, pictures.Get("console_network.bmp"));
    ShowTrafficLight(false);
    ClearConnectionDetails();

    connect(TimerMonitor, &QTimer::timeout, this, [this] { TimerMonitorTimer(); });
    connect(ui->MC1, &TModCombo::DropDown, this, [this] { MC1DropDown(); });
    connect(ui->MC1, &QComboBox::activated, this, [this] { MC1Click(); });
    connect(ui->BitBtnStart, &QPushButton::clicked, this, [this] { BitBtnStartClick(); });
    connect(ui->BitBtnStop, &QPushButton::clicked, this, [this] { BitBtnStopClick(); });
    connect(ui->BitBtnOpenLog, &QPushButton::clicked, this, [this] { BitBtnOpenLogClick(); });
    connect(ui->LB2, &QListWidget::itemClicked, this, [this] { LB2Click(); });
    connect(ui->CBResolve, &QCheckBox::clicked, this, [this] { CBResolveClick(); });
    connect(ui->BitBtnIPLocation, &QPushButton::clicked, this, [this] { BitBtnIPLocationClick(); });
}

// Skips reloading the picture when the light already shows that state, since the timer calls this
// on every tick.
void TDetectedProcForm::ShowTrafficLight(bool on) {
    if (trafficLightOn == on) return;
    trafficLightOn = on;
    ShowPicture(*ui->ImageTrafficLight, pictures.Get(on ? "trafficlight_on.bmp" : "trafficlight_off.bmp"));
}

// The picture of the selected connection emptied and hidden.
void TDetectedProcForm::ClearConnectionDetails() {
    ui->ModMemo1->clear();
    for (QLabel* label : {ui->LabelState, ui->LabelLocalIP, ui->LabelLocalPort, ui->LabelRemoteIP,
                          ui->LabelRemotePort, ui->LabelHostName})
        label->clear();
    for (QWidget* widget : std::initializer_list<QWidget*>{ui->ShapeLeft, ui->ShapeRight, ui->ImageConsole,
                                                           ui->LabelState, ui->LabelHostName})
        widget->setVisible(false);
}

// Rebuilds the choices at each drop-down and keeps the earlier position only if it still exists:
// with 3 items, an earlier index 5 falls back to 0. Start is enabled only while there is at least
// one item.
void TDetectedProcForm::MC1DropDown() {
    const int previous = ui->MC1->currentIndex();
    ui->MC1->clear();
    // Each item keeps the process it stands for, since its text may hold anything after the PID.
    for (const MonitorChoice& item : MonitorChoiceItems(data.Bars, data.OS))
        ui->MC1->addItem(Q(item.Text), QStringList{Q(item.PID), Q(item.Image)});
    const int count = ui->MC1->count();
    if (count > 0) ui->MC1->setCurrentIndex(previous >= 0 && previous < count ? previous : 0);
    ui->BitBtnStart->setEnabled(count > 0);
}

// Copies the chosen item's PID and image into the labels that Start, the timer and the log name
// read; an item whose data is not exactly two strings changes nothing.
void TDetectedProcForm::MC1Click() {
    services.PlaySound(wave::CheckBox);
    const QStringList choice = ui->MC1->currentData().toStringList();
    if (choice.size() != 2) return;
    ui->LabelPID->setText(choice[0]);
    ui->LabelImage->setText(choice[1]);
}

// Starting needs readable endpoint tables and a PID that parses. The choice box is locked so the
// PID and image labels cannot change while the timer reads them.
void TDetectedProcForm::BitBtnStartClick() {
    const auto pid = PidOf(ui->LabelPID->text());
    if (!tcpAvailable() || !pid) return;
    services.PlaySound(wave::Start);
    ui->BitBtnStart->setVisible(false);
    ui->BitBtnStop->setVisible(true);
    ui->BitBtnStop->setEnabled(true);
    TimerMonitor->start();
    ui->MC1->setEnabled(false);
    ui->LB2->clear();
    ui->PBar2->setValue(0);
    DropLookup();
    ClearConnectionDetails();
    ui->LabelDNSWarning->setVisible(false);
    ui->LabelDNSTime->setText(NoLookupTimeText);
    SetElidedText(*ui->LabelStatus, QStringLiteral("PLEASE WAIT..."));
    // The log path is fixed here from the start time and image, so Stop and Open log both write
    // the same file.
    monitorLogPath = MonitorLogPath(
        data.ProgramFolder, MonitorLogFileName(data.Time.Now(), ui->LabelImage->text().toStdString()));
    SetElidedText(*ui->LabelLogFile, Q(monitorLogPath.string()));
    monitor.Start(*pid);
}

// Each tick advances the progress bar by one and wraps from its maximum to 0, feeds the monitored
// PID's endpoint rows to monitor.Tick, and appends every set of lines it wrote.
void TDetectedProcForm::TimerMonitorTimer() {
    const int progress = ui->PBar2->value();
    ui->PBar2->setValue(progress >= ui->PBar2->maximum() ? 0 : progress + 1);
    const std::string pidText = ui->LabelPID->text().toStdString();
    const std::string image = ui->LabelImage->text().toStdString();
    if (!pidText.empty()) {
        const ProcessId pids[] = {monitor.MonitoredPID()};
        const MonitorTick tick = monitor.Tick(data.OS.ReadEndpoints(pids));
        for (const std::vector<std::string>& written : tick.Written) {
            for (const std::string& line : written) ui->LB2->addItem(Q(line));
            // The last line of the set, not the separator after it.
            if (!ui->LB2->hasFocus()) ui->LB2->setCurrentRow(ui->LB2->count() - 2);
            services.PlaySound(wave::TcpActivity);
            services.SetStatusLine(NetActivityText(image));
        }
        SetElidedText(*ui->LabelStatus, Q(tick.Status()));
        ShowTrafficLight(tick.Active());
    }
    // A vanished process stops the tab as the Stop button would, saving the log, and leaves Start
    // disabled until the next drop-down refills the choices.
    if (!MonitoredProcessRunning(data.Bars, pidText, image)) {
        BitBtnStopClick();
        ui->BitBtnStart->setEnabled(false);
        services.SetStatusLine(AutoStoppedText);
        // Raised by a timer, not by the user: the window goes on while the message is open.
        services.ShowMessageWithoutWaiting(AutoStoppedMessage);
    }
    // The count includes separator lines, since it is the list's row count.
    ui->LabelCount->setText(QString::number(ui->LB2->count()));
}

// The monitor is stopped before its log is read. An empty log is reported as success without
// writing any file, and the status text tells apart empty, saved and failed.
void TDetectedProcForm::BitBtnStopClick() {
    services.PlaySound(wave::Stop);
    ui->BitBtnStart->setVisible(true);
    ui->BitBtnStop->setVisible(false);
    ui->BitBtnStop->setEnabled(false);
    TimerMonitor->stop();
    ui->MC1->setEnabled(true);
    monitor.Stop();
    const bool empty = monitor.Log().empty();
    const Status saved = empty ? Status::Success() : WriteLinesCrlf(monitorLogPath, monitor.Log());
    SetElidedText(*ui->LabelStatus, Q(MonitorStoppedText(empty, saved)));
    ShowTrafficLight(false);
}

// "-" or an empty label means no log file has been named yet. The file is rewritten from memory
// first, so it holds every line up to now even while monitoring runs, and it is opened only if it
// exists.
void TDetectedProcForm::BitBtnOpenLogClick() {
    services.PlaySound(wave::Function);
    const QString shown = ui->LabelLogFile->text();
    if (shown == "-" || shown.isEmpty() || monitorLogPath.empty()) return;
    const Status saved = WriteLinesCrlf(monitorLogPath, monitor.Log());
    if (!saved) services.ShowStandardMessage(WithReason("File Save Error!", saved.Error));
    std::error_code error;
    if (std::filesystem::exists(monitorLogPath, error) && !services.ShellOpen(monitorLogPath.string()))
        services.ShowStandardMessage("File Open Error!");
}

// Clears and refills the connection picture from the clicked line, showing each side only when its
// address or port is present. Lines that are not connections cancel any pending lookup; TCP lines
// resolve the remote address; other connection kinds pass no address, so no lookup starts but the
// host label's visibility is still updated.
void TDetectedProcForm::LB2Click() {
    services.PlaySound(wave::RowSelect);
    const QListWidgetItem* item = ui->LB2->currentItem();
    const MonitorLineDetails line = ParseMonitorLine(item ? item->text().toStdString() : std::string());
    ClearConnectionDetails();
    const bool connection = line.Kind != MonitorLineKind::Other;
    ui->ModMemo1->setPlainText(Q(line.Description));
    ui->LabelState->setText(Q(line.State));
    ui->LabelLocalIP->setText(Q(line.LocalAddress));
    ui->LabelLocalPort->setText(Q(line.LocalPort));
    ui->LabelRemoteIP->setText(Q(line.RemoteAddress));
    ui->LabelRemotePort->setText(Q(line.RemotePort));
    const bool local = !line.LocalAddress.empty();
    const bool remote = !line.RemoteAddress.empty();
    for (QWidget* widget :
         std::initializer_list<QWidget*>{ui->ShapeLeft, ui->ImageConsole, ui->LabelLocalIP, ui->LabelState})
        widget->setVisible(local);
    ui->LabelLocalPort->setVisible(!line.LocalPort.empty());
    ui->ShapeRight->setVisible(remote);
    ui->LabelRemoteIP->setVisible(remote);
    ui->LabelRemotePort->setVisible(!line.RemotePort.empty());
    if (!connection) {
        DropLookup();
        return;
    }
    if (line.Kind == MonitorLineKind::Tcp)
        ResolveHostName(line.RemoteAddress, !ui->LabelRemoteIP->isHidden());
    else
        ResolveHostName({}, !ui->LabelLocalIP->isHidden());
}

// Re-runs resolution for the shown remote address after the box is toggled; when unchecked this
// only drops a pending lookup.
void TDetectedProcForm::CBResolveClick() {
    services.PlaySound(wave::CheckBox);
    ResolveHostName(ui->LabelRemoteIP->text().toStdString(), !ui->LabelRemoteIP->isHidden());
}

// A lookup starts only when resolving is checked, the trimmed address is not blank and allowed is
// true. Its ticket goes to both the worker's answer and a timeout, and ShowLookup shows whichever
// of them lookups.Accept takes.
void TDetectedProcForm::ResolveHostName(const std::string& ip, bool allowed) {
    DropLookup();
    const std::string address(TrimBlanks(ip));
    if (ui->CBResolve->isChecked() && !address.empty() && allowed) {
        ui->LabelDNSWarning->setVisible(false);
        ui->LabelHostName->setText(TryingText);
        ui->LabelDNSTime->setText("Calculating ...");
        const std::uint64_t ticket = lookups.Begin();
        lookupStart = std::chrono::steady_clock::now();
        // HostNameOf runs on a pool thread; its result is posted back to the window's thread,
        // where the labels are changed and the elapsed time is measured against the member
        // lookupStart.
        lookupThreads->start([this, ticket, address] {
            std::optional<std::string> name = data.OS.HostNameOf(address);
            QMetaObject::invokeMethod(
                this,
                [this, ticket, name = std::move(name)] {
                    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - lookupStart);
                    ShowLookup(ticket, name, elapsed.count());
                },
                Qt::QueuedConnection);
        });
        // At the limit the timer reports no name with the limit itself as the elapsed time.
        QTimer::singleShot(std::chrono::milliseconds(ReverseLookupLimitMs), this,
                           [this, ticket] { ShowLookup(ticket, std::nullopt, ReverseLookupLimitMs); });
    }
    // The host label follows the remote address's visibility whether or not a lookup started.
    ui->LabelHostName->setVisible(!ui->LabelRemoteIP->isHidden());
}

// Whatever was asked before is no longer wanted: its answer would describe another line.
void TDetectedProcForm::DropLookup() {
    // Labels are reset only when something was actually pending; a name already shown stays, and
    // only the waiting text is cleared.
    if (!lookups.Cancel()) return;
    ui->LabelDNSTime->setText(NoLookupTimeText);
    if (ui->LabelHostName->text() == TryingText) ui->LabelHostName->clear();
}

void TDetectedProcForm::ShowLookup(std::uint64_t ticket, const std::optional<std::string>& name,
                                   std::int64_t elapsedMs) {
    // An answer whose ticket is not accepted is dropped, so a late reply cannot overwrite the
    // details of a line selected since. A missing name shows as "no info", and the warning appears
    // when SlowLookup judges the time too long.
    if (!lookups.Accept(ticket)) return;
    ui->LabelHostName->setText(name ? Q(*name) : QString("no info"));
    ui->LabelDNSTime->setText(Q(LookupTimeText(elapsedMs)));
    ui->LabelDNSWarning->setVisible(SlowLookup(elapsedMs));
}

void TDetectedProcForm::BitBtnIPLocationClick() {
    // Needs a visible remote address; IpLocationAddress builds the page from the chosen service
    // index and that address, and no page means nothing opens.
    if (ui->LabelRemoteIP->isHidden()) return;
    const auto page =
        IpLocationAddress(ui->MCIPLocation->currentIndex(), ui->LabelRemoteIP->text().toStdString());
    if (!page) return;
    if (!services.ShellOpen(*page)) services.ShowMessageDialog("Webpage Open Error!");
}

}  // namespace korvane
