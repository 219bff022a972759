/*
 * Runs the CPU statistics window, whose controls are created only when BuiltOnShow calls
 * BuildContents at the first showing. Until then each setter stores its value (processor texts,
 * selector items, selected core) and returns, and BuildContents replays the stored values once the
 * controls exist. The main window pushes readings in through ShowStatistics and ShowRecordCount.
 * User actions go the other way: they write to Settings, CpuLog or CpuStatistics, or emit
 * CoreSelected. Each showing refreshes the record panel and hands the log the threshold of the
 * current list entry.
 */
#include "cpu/CPUForm.h"

#include <algorithm>

#include "common/Utf8Path.h"
#include "ui/CommonTexts.h"
#include "ui/FormColours.h"
#include "ui/PlainStyleSheets.h"
#include "ui/Shape.h"
#include "ui/SoundEffects.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowServices.h"
#include "ui_CPUForm.h"

namespace korvane {
namespace {

// fromStdString reads the bytes as UTF-8, which every text of the program is.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Fill of the band shape that matches view.CurrentBand; the other four shapes are painted white.
constexpr Rgb CurrentBandColour{155, 215, 239};

}  // namespace

// Only stores references; ui is allocated here, but its widgets are made later in BuildContents,
// so no control may be touched before Built() is true.
TCPUForm::TCPUForm(CpuStatistics& cpu, CpuLog& log, Settings& options, WindowServices& services,
                   QWidget* parent)
    : BuiltOnShow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::WindowMinimizeButtonHint),
      cpu(cpu),
      log(log),
      options(options),
      services(services),
      ui(std::make_unique<Ui::TCPUForm>()) {
    // The panel and its side windows are seldom the active window; their hints show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

void TCPUForm::BuildContents() {
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    // Freezes the window at the size the designer layout gave it, so the user cannot resize it.
    setFixedSize(size());
    PaintCream(*this);
    // Both arrays are indexed by band 0..CpuBandCount-1, the same index ShowStatistics takes from
    // the view.
    bandShapes = {ui->ShapeT0, ui->ShapeT1, ui->ShapeT2, ui->ShapeT3, ui->ShapeT4};
    bandLabels = {ui->LabelInt0, ui->LabelInt1, ui->LabelInt2, ui->LabelInt3, ui->LabelInt4};

    // The threshold items must be in the list before ShowOptions, because it clamps the stored
    // index to count()-1.
    for (const std::string& item : CpuLogThresholdItems()) ui->ModComboCPULog->addItem(Q(item));
    ShowOptions();

    // activated is emitted only for a choice the user makes, never for setCurrentIndex, so
    // SelectCore cannot loop back into the main window.
    connect(ui->MCCPUSelect, qOverload<int>(&QComboBox::activated), this, [this] { MCCPUSelectClick(); });
    connect(ui->ModComboCPULog, qOverload<int>(&QComboBox::activated), this,
            [this] { ModComboCPULogClick(); });
    connect(ui->CheckBoxCPULog, &QCheckBox::clicked, this, [this] { CheckBoxCPULogClick(); });
    connect(ui->BitBtnResetStat, &QPushButton::clicked, this, [this] { BitBtnResetStatClick(); });
    connect(ui->BitBtnResetMax, &QPushButton::clicked, this, [this] { BitBtnResetMaxClick(); });
    connect(ui->BitBtnOpenLog, &QPushButton::clicked, this, [this] { BitBtnOpenLogClick(); });
    connect(ui->BitBtnClose, &QPushButton::clicked, this, [this] { BitBtnCloseClick(); });
    // Replays the texts and selector state stored while the window was not yet built.
    SetProcessorTexts(processorTexts);
    ShowSelector();
}

TCPUForm::~TCPUForm() = default;

void TCPUForm::SetProcessorTexts(const CpuNameTexts& texts) {
    processorTexts = texts;
    if (!Built()) return;
    ui->LabelCPUName->setText(Q(texts.LabelCPUName));
    ui->LabelCPUName2->setText(Q(texts.LabelCPUName2));
}

void TCPUForm::FillSelector(const std::vector<std::string>& items, int selected) {
    selectorItems = items;
    selectedCore = selected;
    ShowSelector();
}

// The list is cleared and refilled from selectorItems, then the stored index is applied again; it
// stays -1, meaning no entry, until FillSelector has run.
void TCPUForm::ShowSelector() {
    if (!Built()) return;
    ui->MCCPUSelect->clear();
    for (const std::string& item : selectorItems) ui->MCCPUSelect->addItem(Q(item));
    SelectCore(selectedCore);
}

void TCPUForm::SelectCore(int index) {
    selectedCore = index;
    if (!Built()) return;
    // Setting the index programmatically does not emit activated, so the main window is not called back.
    ui->MCCPUSelect->setCurrentIndex(index);
    ShowSelectedCoreText();
}

void TCPUForm::ShowStatistics(const CpuWindowView& view) {
    if (!Built()) return;
    for (int band = 0; band < CpuBandCount; ++band) {
        // Exactly one shape is highlighted at a time; a CurrentBand outside 0..4 leaves all five
        // white.
        bandShapes[band]->setBrushColor(band == view.CurrentBand ? ToQColor(CurrentBandColour)
                                                                 : QColor(Qt::white));
        bandLabels[band]->setText(Q(view.LabelInt[band]));
    }
    // The marker moves only horizontally, to the pixel x of the most frequent band; its y is kept.
    ui->ShapeSign->move(view.ShapeSignLeft, ui->ShapeSign->y());
    ui->LabelCPU->setText(Q(view.LabelCPU));
    ui->LabelMax->setText(Q(view.LabelMax));
}

void TCPUForm::ShowRecordCount(std::size_t records) {
    if (!Built()) return;
    ui->StatusBar1Panel1->setText(Q(CpuLogRecordsText(records)));
}

void TCPUForm::ShowOptions() {
    if (!Built()) return;
    ui->CheckBoxCPULog->setChecked(options.CheckBoxCPULog);
    // A stored index beyond the list is held to its last entry: 12 with nine items selects index
    // 8, threshold "90".
    ui->ModComboCPULog->setCurrentIndex(
        std::clamp(options.ModComboCPULog, 0, ui->ModComboCPULog->count() - 1));
}

void TCPUForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window is centred only at its first showing, so a position the user chose later is kept
    // when it is shown again.
    if (!placed) {
        placed = true;
        CentreOn(*this, nullptr);
    }
    FormShow();
}

void TCPUForm::FormShow() {
    ui->StatusBar1Panel0->setText("File: CPULog.txt");
    ShowRecordCount(log.Records());
    // Re-sends the threshold on every showing, so the log matches the list even if the options
    // changed while the window was hidden.
    log.SetThreshold(CpuLogThresholdPercent(ui->ModComboCPULog->currentIndex()));
}

void TCPUForm::MCCPUSelectClick() {
    services.PlaySound(wave::CheckBox);
    ShowSelectedCoreText();
    // The selector's labels are updated before the signal, so the main window's handler runs after
    // the local texts already show the new core.
    emit CoreSelected(ui->MCCPUSelect->currentIndex());
}

void TCPUForm::ModComboCPULogClick() {
    services.PlaySound(wave::CheckBox);
    options.ModComboCPULog = ui->ModComboCPULog->currentIndex();
    // Index 4 stores 4 in the options and gives the log a threshold of 50.0.
    log.SetThreshold(CpuLogThresholdPercent(options.ModComboCPULog));
}

void TCPUForm::CheckBoxCPULogClick() {
    // Only the option is switched here; the message names whichever core the selector currently
    // shows.
    options.CheckBoxCPULog = ui->CheckBoxCPULog->isChecked();
    services.SetStatusLine(
        CpuLoggingSwitchedText(ui->MCCPUSelect->currentText().toStdString(), options.CheckBoxCPULog));
}

void TCPUForm::BitBtnResetStatClick() {
    services.PlaySound(wave::Function);
    // The shares follow at the next CPU step.
    cpu.ResetSelectedStatistics();
}

void TCPUForm::BitBtnResetMaxClick() {
    services.PlaySound(wave::Function);
    cpu.ResetMax();
}

void TCPUForm::BitBtnOpenLogClick() {
    services.PlaySound(wave::Function);
    // With no log file the click only plays its sound; the window shows no message.
    if (!log.FileExists()) return;
    // The path is converted through Utf8FromPath so that names outside the code page survive the
    // shell call.
    const bool opened = services.ShellOpen(Utf8FromPath(log.Path()));
    if (!opened) services.ShowStandardMessage(FileOpenErrorText);
}

void TCPUForm::BitBtnCloseClick() { close(); }

void TCPUForm::ShowSelectedCoreText() {
    // Both labels show the selector's text, so they change together with every selection.
    const QString text = ui->MCCPUSelect->currentText();
    ui->LabelSelectedCore->setText(text);
    ui->LabelCore->setText(text);
}

}  // namespace korvane
