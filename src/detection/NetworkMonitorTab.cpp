/*
 * Drives the network-monitor tab. The user picks a running process, and Start begins a run. A
 * repeating timer then reads the endpoint tables, appends changed sets to the list and the log,
 * and stops the run once the process leaves the bar table. Clicking a log line parses it back and
 * may start a reverse host-name lookup on a small thread pool. The answer, or a timeout, reaches
 * ShowLookup on the window's thread under a ticket, and only an accepted ticket is shown.
 */
#include "detection/NetworkMonitorTab.h"

#include <QListWidget>
#include <QMetaObject>
#include <QThreadPool>
#include <QTimer>

#include "common/TextFile.h"
#include "common/Utf8Path.h"
#include "detection/IpLocation.h"
#include "detection/NetworkMonitorLines.h"
#include "detection/NetworkMonitorTabRules.h"
#include "detection/ProcessDetection.h"
#include "detection/TcpAvailability.h"
#include "ui/CommonTexts.h"
#include "ui/ElidedText.h"
#include "ui/PlainStyleSheets.h"
#include "ui/SoundEffects.h"
#include "ui/WindowServices.h"
#include "ui_NetworkMonitorTab.h"

namespace korvane {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Look-ups waiting on a slow resolver each hold a thread; a few may wait side by side.
constexpr int LookupThreadCount = 4;

}  // namespace

TNetworkMonitorTab::TNetworkMonitorTab(Platform& platform, Clock& clock, const ProgramFolders& folders,
                                       const ProcessBarTable& processBars, WindowServices& windowServices,
                                       const TcpAvailability& tcpTables, QWidget* parent)
    : QWidget(parent),
      os(platform),
      time(clock),
      dataFolder(folders.Data),
      bars(processBars),
      services(windowServices),
      tcp(tcpTables),
      ui(std::make_unique<Ui::TNetworkMonitorTab>()),
      pictures(folders.Program / "pic"),
      // Runs on a look-up thread: the answer is only posted, to be shown on the window's thread.
      answers(std::make_shared<LookupChannel>([this](std::uint64_t ticket, std::optional<std::string> name) {
          // The queued call moves the answer onto the window's thread. Elapsed time is measured
          // there from lookupStart, so it includes the wait in the event queue.
          QMetaObject::invokeMethod(
              this,
              [this, ticket, name = std::move(name)] {
                  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - lookupStart);
                  ShowLookup(ticket, name, elapsed.count());
              },
              Qt::QueuedConnection);
      })),
      lookupThreads(std::make_unique<QThreadPool>()) {
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    TimerMonitor = new QTimer(this);
    TimerMonitor->setInterval(MonitorIntervalMs);
    // At most four look-ups run at once; further ones wait in the pool's queue.
    lookupThreads->setMaxThreadCount(LookupThreadCount);
    ui->LB2->clear();
    ui->MC1->clear();
    ui->PBar2->setRange(0, 100);
    ui->PBar2->setValue(0);
    // Start stays disabled until a drop-down of the chooser finds at least one process, and Stop
    // stays hidden until a run starts.
    ui->BitBtnStart->setEnabled(false);
    ui->BitBtnStop->setVisible(false);
    ui->BitBtnStop->setEnabled(false);
    ui->LabelDNSWarning->setVisible(false);
    // The list fills in table order, so the combo index is the entry IpLocationAddress expects.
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

TNetworkMonitorTab::~TNetworkMonitorTab() {
    // From here on no answer reaches this window; an answer being posted is waited for, and one
    // already posted is removed with the window's events.
    answers->Close();
    // Questions not yet started are dropped. A thread still in the resolver may stay there as long
    // as the resolver likes, and joining it would hold the program's end: a pool that is not done
    // at once is left to the process's exit. Its threads hold only the channel and the address.
    lookupThreads->clear();
    // waitForDone(0) only checks. Releasing the pointer keeps the pool's destructor, which waits
    // for its threads, from running.
    if (!lookupThreads->waitForDone(0)) static_cast<void>(lookupThreads.release());
}

void TNetworkMonitorTab::ShowTrafficLight(bool on) {
    if (trafficLightOn == on) return;
    trafficLightOn = on;
    ShowPicture(*ui->ImageTrafficLight, pictures.Get(on ? "trafficlight_on.bmp" : "trafficlight_off.bmp"));
}

// The picture of the selected connection emptied and hidden.
void TNetworkMonitorTab::ClearConnectionDetails() {
    ui->ModMemo1->clear();
    for (QLabel* label : {ui->LabelState, ui->LabelLocalIP, ui->LabelLocalPort, ui->LabelRemoteIP,
                          ui->LabelRemotePort, ui->LabelHostName})
        label->clear();
    // Only these five are hidden. The IP and port labels are emptied but keep their visibility
    // until LB2Click sets it.
    for (QWidget* widget : std::initializer_list<QWidget*>{ui->ShapeLeft, ui->ShapeRight, ui->ImageConsole,
                                                           ui->LabelState, ui->LabelHostName})
        widget->setVisible(false);
}

void TNetworkMonitorTab::MC1DropDown() {
    // The list is rebuilt each time it opens, so it shows the processes present now. The old
    // position is kept if it is still in range, otherwise the first item is selected.
    const int previous = ui->MC1->currentIndex();
    ui->MC1->clear();
    // Each item keeps the process it stands for, since its text may hold anything after the PID.
    for (const MonitorChoice& item : MonitorChoiceItems(bars, os))
        ui->MC1->addItem(Q(item.Text), QStringList{Q(item.PID), Q(item.Image)});
    const int count = ui->MC1->count();
    if (count > 0) ui->MC1->setCurrentIndex(previous >= 0 && previous < count ? previous : 0);
    ui->BitBtnStart->setEnabled(count > 0);
}

void TNetworkMonitorTab::MC1Click() {
    services.PlaySound(wave::CheckBox);
    const QStringList choice = ui->MC1->currentData().toStringList();
    // Items without the two-string data are ignored, leaving the shown PID and image as they were.
    if (choice.size() != 2) return;
    ui->LabelPID->setText(choice[0]);
    ui->LabelImage->setText(choice[1]);
}

void TNetworkMonitorTab::BitBtnStartClick() {
    // The PID comes from the label that MC1Click set, not from the chooser's current text.
    const auto pid = ParseMonitoredPid(ui->LabelPID->text().toStdString());
    // Nothing changes unless the endpoint tables are available and ParseMonitoredPid accepts the
    // label text.
    if (!tcp.TCPAvailable() || !pid) return;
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
    SetElidedText(*ui->LabelStatus, MonitorPleaseWaitText);
    // The file name is fixed at start from the clock and the image label, and every later save of
    // this run uses this path.
    monitorLogPath =
        MonitorLogPath(dataFolder, MonitorLogFileName(time.Now(), ui->LabelImage->text().toStdString()));
    SetElidedText(*ui->LabelLogFile, Q(Utf8FromPath(monitorLogPath)));
    monitor.Start(*pid);
}

void TNetworkMonitorTab::TimerMonitorTimer() {
    ui->PBar2->setValue(NextMonitorProgress(ui->PBar2->value(), ui->PBar2->maximum()));
    const std::string pidText = ui->LabelPID->text().toStdString();
    const std::string image = ui->LabelImage->text().toStdString();
    if (!pidText.empty()) {
        // The read uses the PID given to Start, while the running check below compares the label
        // texts.
        const ProcessId pids[] = {monitor.MonitoredPID()};
        const MonitorTick tick = monitor.Tick(os.ReadEndpoints(pids));
        for (const std::vector<std::string>& written : tick.Written) {
            for (const std::string& line : written) ui->LB2->addItem(Q(line));
            // The selection follows the newest set only while the list lacks focus, so a line the
            // user is reading stays selected.
            if (!ui->LB2->hasFocus()) ui->LB2->setCurrentRow(LastLineOfWrittenSet(ui->LB2->count()));
            // The sound and the status line fire once per written set, so a tick that writes both
            // a TCP and a UDP set plays twice.
            services.PlaySound(wave::TcpActivity);
            services.SetStatusLine(NetActivityText(image));
        }
        SetElidedText(*ui->LabelStatus, Q(tick.Status()));
        ShowTrafficLight(tick.Active());
    }
    // This check runs after the tick, so the last read is shown and logged before the stop saves
    // the log.
    if (!MonitoredProcessRunning(bars, pidText, image)) {
        BitBtnStopClick();
        // BitBtnStopClick re-enables Start, so it is disabled again here because the chosen
        // process is gone. A new drop-down enables it again when processes are listed.
        ui->BitBtnStart->setEnabled(false);
        services.SetStatusLine(AutoStoppedText);
        // Raised by a timer, not by the user: the window goes on while the message is open.
        services.ShowMessageWithoutWaiting(AutoStoppedMessage);
    }
    ui->LabelCount->setText(QString::number(ui->LB2->count()));
}

void TNetworkMonitorTab::BitBtnStopClick() {
    services.PlaySound(wave::Stop);
    ui->BitBtnStart->setVisible(true);
    ui->BitBtnStop->setVisible(false);
    ui->BitBtnStop->setEnabled(false);
    TimerMonitor->stop();
    ui->MC1->setEnabled(true);
    monitor.Stop();
    // An empty log is not written; the Success status only lets MonitorStoppedText report the
    // empty case.
    const bool empty = monitor.Log().empty();
    const Status saved = empty ? Status::Success() : WriteLinesCrlf(monitorLogPath, monitor.Log());
    SetElidedText(*ui->LabelStatus, Q(MonitorStoppedText(empty, saved)));
    ShowTrafficLight(false);
}

void TNetworkMonitorTab::BitBtnOpenLogClick() {
    services.PlaySound(wave::Function);
    // Returns early unless MonitorLogNamed accepts the log label's text and a log path has been
    // set by a start.
    if (!MonitorLogNamed(ui->LabelLogFile->text().toStdString(), !monitorLogPath.empty())) return;
    // The log is written again before opening, so a run still in progress shows its lines so far.
    const Status saved = WriteLinesCrlf(monitorLogPath, monitor.Log());
    if (!saved) services.ShowStandardMessage(WithReason(MonitorLogSaveErrorText, saved.Error));
    std::error_code error;
    // Opening is tried only when the file exists, so a failed save with no earlier file shows only
    // the save error.
    if (std::filesystem::exists(monitorLogPath, error) && !services.ShellOpen(Utf8FromPath(monitorLogPath)))
        services.ShowStandardMessage(FileOpenErrorText);
}

void TNetworkMonitorTab::LB2Click() {
    services.PlaySound(wave::RowSelect);
    const QListWidgetItem* item = ui->LB2->currentItem();
    const MonitorLineDetails line = ParseMonitorLine(item ? item->text().toStdString() : std::string());
    ClearConnectionDetails();
    ui->ModMemo1->setPlainText(Q(line.Description));
    ui->LabelState->setText(Q(line.State));
    ui->LabelLocalIP->setText(Q(line.LocalAddress));
    ui->LabelLocalPort->setText(Q(line.LocalPort));
    ui->LabelRemoteIP->setText(Q(line.RemoteAddress));
    ui->LabelRemotePort->setText(Q(line.RemotePort));
    const ConnectionParts parts = ConnectionPartsOf(line);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{ui->ShapeLeft, ui->ImageConsole, ui->LabelLocalIP, ui->LabelState})
        widget->setVisible(parts.Local);
    ui->LabelLocalPort->setVisible(parts.LocalPort);
    ui->ShapeRight->setVisible(parts.Remote);
    ui->LabelRemoteIP->setVisible(parts.Remote);
    ui->LabelRemotePort->setVisible(parts.RemotePort);
    switch (line.Kind) {
        case MonitorLineKind::Tcp:
            // The remote address is looked up only while the remote label is shown.
            ResolveHostName(line.RemoteAddress, !ui->LabelRemoteIP->isHidden());
            break;
        case MonitorLineKind::Udp:
            // A UDP line has no remote address, so an empty one is passed, gated by the local
            // label instead.
            ResolveHostName({}, !ui->LabelLocalIP->isHidden());
            break;
        case MonitorLineKind::Other:
            DropLookup();
            break;
    }
}

void TNetworkMonitorTab::CBResolveClick() {
    services.PlaySound(wave::CheckBox);
    ResolveHostName(ui->LabelRemoteIP->text().toStdString(), !ui->LabelRemoteIP->isHidden());
}

void TNetworkMonitorTab::ResolveHostName(const std::string& ip, bool allowed) {
    DropLookup();
    // When AddressToLookUp gives no address, no lookup starts and the labels keep what DropLookup
    // left.
    if (const auto address = AddressToLookUp(ui->CBResolve->isChecked(), ip, allowed)) {
        ui->LabelDNSWarning->setVisible(false);
        ui->LabelHostName->setText(TryingHostNameText);
        ui->LabelDNSTime->setText(CalculatingLookupText);
        const std::uint64_t ticket = lookups.Begin();
        lookupStart = std::chrono::steady_clock::now();
        // The thread holds nothing of the window: the platform, which outlives every window, and
        // the channel, which drops the answer once the window is gone.
        lookupThreads->start([&platform = os, channel = answers, ticket, address = *address] {
            channel->Deliver(ticket, platform.HostNameOf(address));
        });
        // The timeout passes the same ticket to ShowLookup with no name and the limit as its time;
        // lookups.Accept decides whether it or the real answer is shown.
        QTimer::singleShot(std::chrono::milliseconds(ReverseLookupLimitMs), this,
                           [this, ticket] { ShowLookup(ticket, std::nullopt, ReverseLookupLimitMs); });
    }
    // This runs whether or not a lookup started, tying the host name label to the remote IP
    // label's visibility.
    ui->LabelHostName->setVisible(!ui->LabelRemoteIP->isHidden());
}

// Whatever was asked before is no longer wanted: its answer would describe another line.
void TNetworkMonitorTab::DropLookup() {
    // When Cancel reports that nothing was waiting, the labels keep their last answer.
    if (!lookups.Cancel()) return;
    ui->LabelDNSTime->setText(NoLookupTimeText);
    ui->LabelHostName->setText(Q(HostNameAfterDrop(ui->LabelHostName->text().toStdString())));
}

void TNetworkMonitorTab::ShowLookup(std::uint64_t ticket, const std::optional<std::string>& name,
                                    std::int64_t elapsedMs) {
    if (!lookups.Accept(ticket)) return;
    const LookupAnswerView answer = LookupAnswerViewOf(name, elapsedMs);
    ui->LabelHostName->setText(Q(answer.HostName));
    ui->LabelDNSTime->setText(Q(answer.Time));
    ui->LabelDNSWarning->setVisible(answer.Slow);
}

void TNetworkMonitorTab::BitBtnIPLocationClick() {
    if (ui->LabelRemoteIP->isHidden()) return;
    const auto page =
        IpLocationAddress(ui->MCIPLocation->currentIndex(), ui->LabelRemoteIP->text().toStdString());
    // Local, empty or non-address texts and an out-of-range chooser index give no page, so nothing
    // is opened.
    if (!page) return;
    if (!services.ShellOpen(*page)) services.ShowMessageDialog(WebpageOpenErrorText);
}

}  // namespace korvane
