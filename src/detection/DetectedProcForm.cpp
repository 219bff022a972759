/*
 * Runs the detected-process window: a sortable list of cache records with four column views, a
 * details tab for the selected record, the event log with its search, and a network monitor tab.
 * Its widgets are created only in BuildContents; ShowStatus and EventLogGrew called earlier store
 * what they were given, and the build applies it. Rows are tracked by cache slot, so the
 * selection, the top row and the shown details follow their record through rebuilds and re-sorts.
 * SaveListState and RestoreListState bracket a refresh of the cache, and they act only while the
 * window is visible and its update box is checked.
 */
#include "detection/DetectedProcForm.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <algorithm>

#include "common/AsciiCase.h"
#include "common/Utf8Path.h"
#include "detection/DetectedListModel.h"
#include "detection/EventLogModel.h"
#include "detection/FingerprintTexts.h"
#include "detection/NetworkMonitorTab.h"
#include "detection/NetworkMonitorTabRules.h"
#include "processes/ExecutableInfo.h"
#include "processes/PathText.h"
#include "ui/CommonTexts.h"
#include "ui/ElidedText.h"
#include "ui/HintText.h"
#include "ui/ListPlace.h"
#include "ui/PlainStyleSheets.h"
#include "ui/QtIconPictureReader.h"
#include "ui/SoundEffects.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowServices.h"
#include "ui_DetectedProcForm.h"

namespace korvane {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr const char* CacheFilesText = "File: Detected.dat | Backup: Detected.dat.bak";

// The style sheet colours only the bar's filled part.
QString BarColour(int r, int g, int b) {
    return QString("QProgressBar::chunk { background-color: rgb(%1, %2, %3); }").arg(r).arg(g).arg(b);
}

}  // namespace

TDetectedProcForm::TDetectedProcForm(const DetectedWindowData& windowData, WindowServices& windowServices,
                                     const TcpAvailability& tcp, QWidget* parent)
    : BuiltOnShow(parent, Qt::Window),
      data(windowData),
      services(windowServices),
      tcp(tcp),
      ui(std::make_unique<Ui::TDetectedProcForm>()),
      pictures(windowData.Folders.Program / "pic") {
    // The panel and its side windows are seldom the active window; their hints show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

void TDetectedProcForm::BuildContents() {
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    model = new DetectedListModel(this);
    ui->vList->setModel(model);
    model->ApplyInitialWidths(*ui->vList);
    DetectedListModel::FitRowsToFont(*ui->vList);
    logModel = new EventLogModel(data.Log, this);
    ui->LB1->setModel(logModel);
    // The monitor tab is inserted right after the log tab.
    monitorTab = new TNetworkMonitorTab(data.OS, data.Time, data.Folders, data.Bars, services, tcp);
    ui->PageControlInfo->insertTab(ui->PageControlInfo->indexOf(ui->TabSheeLog) + 1, monitorTab,
                                   monitorTab->windowTitle());
    ShowPicture(*ui->ImageRefresh, pictures.Get("refresh.bmp"));
    ShowPicture(*ui->ImageUpdate, pictures.Get("update.bmp"));
    // The search box shows what is typed in capitals; the search itself ignores the case.
    QFont searchFont = ui->SuperEditSearch->font();
    searchFont.setCapitalization(QFont::AllUppercase);
    ui->SuperEditSearch->setFont(searchFont);
    ui->Splitter->setStretchFactor(0, 3);
    ui->Splitter->setStretchFactor(1, 2);
    // Both filters feed eventFilter: function keys on the list and key releases in the search box.
    ui->vList->installEventFilter(this);
    ui->SuperEditSearch->installEventFilter(this);

    connect(ui->RB1, &QRadioButton::clicked, this, [this] { RBClick(DetectedView::Full); });
    connect(ui->RB2, &QRadioButton::clicked, this, [this] { RBClick(DetectedView::Compact); });
    connect(ui->RB3, &QRadioButton::clicked, this, [this] { RBClick(DetectedView::Memory); });
    connect(ui->RB4, &QRadioButton::clicked, this, [this] { RBClick(DetectedView::Network); });
    connect(ui->vList, &QTableView::clicked, this, [this] { services.PlaySound(wave::RowSelect); });
    connect(ui->vList, &QTableView::doubleClicked, this, [this] { BitBtnOpenClick(); });
    connect(ui->vList->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { vListColumnClick(column); });
    // vList's selection model exists only after setModel, so this connect must follow that call.
    connect(ui->vList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { vListSelectItem(); });
    connect(ui->LB1, &QListView::clicked, this, [this] { services.PlaySound(wave::RowSelect); });
    connect(ui->CheckBoxUpdate, &QCheckBox::clicked, this, [this] { services.PlaySound(wave::CheckBox); });
    // Switching to the log tab puts the focus in the search box when the box can take it.
    connect(ui->PageControlInfo, &QTabWidget::currentChanged, this, [this](int index) {
        services.PlaySound(wave::TabSelect);
        if (ui->PageControlInfo->widget(index) == ui->TabSheeLog && ui->SuperEditSearch->isEnabled())
            ui->SuperEditSearch->setFocus();
    });
    connect(ui->BitBtnClearCache, &QPushButton::clicked, this, [this] { BitBtnClearCacheClick(); });
    connect(ui->BitBtnExport, &QPushButton::clicked, this, [this] { BitBtnExportClick(); });
    connect(ui->BitBtnOpen, &QPushButton::clicked, this, [this] { BitBtnOpenClick(); });
    connect(ui->BitBtnInfo, &QPushButton::clicked, this, [this] { BitBtnInfoClick(); });
    connect(ui->BitBtnClose, &QPushButton::clicked, this, [this] { BitBtnCloseClick(); });
    connect(ui->BitBtnMemUsageReset, &QPushButton::clicked, this, [this] { BitBtnMemUsageResetClick(); });
    connect(ui->BitBtnFindNext, &QPushButton::clicked, this, [this] { BitBtnFindNextClick(); });
    connect(ui->BitBtnTCPRefresh, &QPushButton::clicked, this, [this] { BitBtnTCPRefreshClick(); });
    // FormCreate runs after all the connects, so its first sort and tab choice already go through
    // them.
    FormCreate();
    // A status or log growth reported before the build is applied now: first the pending status,
    // then the last log line if any growth asked for it, otherwise the line the log selected at
    // start.
    if (statusText) ShowStatus(*statusText);
    logModel->Reload();
    if (logSelectsLast) {
        SelectLastLogLine();
    } else {
        SelectLoadedLogLine();
    }
}

TDetectedProcForm::~TDetectedProcForm() = default;

bool TDetectedProcForm::MonitorRunning() const { return monitorTab && monitorTab->MonitorRunning(); }

void TDetectedProcForm::FormCreate() {
    // ShownRow 0 means no record's details are shown, because a shown record is stored as its slot
    // plus one.
    MaxActivityIndex = 0;
    ShownRow = 0;
    ui->PBar1->setStyleSheet(BarColour(150, 113, 0));
    ui->PBar3->setStyleSheet(BarColour(38, 179, 188));
    // Each rebuild sets the activity bar's real maximum.
    ui->PBar1->setRange(0, 1);
    ui->PBar3->setRange(0, DetectedCacheSlots);
    ui->PBar3->setValue(0);
    SortColumn = 0;
    // Every column starts with tag 1 (descending), so the first click on a column sorts it
    // ascending; the list itself starts sorted by ROW descending, with the highest slot on top.
    Tags.fill(1);
    ShowSortPicture();
    model->Sort(SortColumn, Tags[0]);
    ui->LabelSortedBy->setText(model->SortCaption());
    ui->PageControlInfo->setCurrentIndex(0);
    ui->LabelNoIcon->setVisible(true);
    // The panels share the window's width; a text its panel cuts is whole in the panel's hint.
    for (QLabel* panel : {ui->StatusBar1Panel2, ui->StatusBar1Panel3, ui->StatusBar1Panel4})
        SetElidedText(*panel, panel->text());
}

// A negative tag means ascending.
void TDetectedProcForm::ShowSortPicture() {
    ShowPicture(
        *ui->ImageSort,
        pictures.Get(Tags[static_cast<std::size_t>(SortColumn)] < 0 ? "sort_asc.bmp" : "sort_desc.bmp"));
}

void TDetectedProcForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window restored from the task bar keeps its rows and selection.
    if (!event->spontaneous()) FormShow();
}

void TDetectedProcForm::FormShow() {
    // Placement happens only on the first show; later shows leave the window where it is.
    if (!placed) {
        placed = true;
        FillMonitorOf(*this, services.MainWindow());
    }
    // The checked view's widths are applied again on each show, and each call also plays the check
    // box sound.
    if (ui->RB1->isChecked()) RBClick(DetectedView::Full);
    if (ui->RB2->isChecked()) RBClick(DetectedView::Compact);
    if (ui->RB3->isChecked()) RBClick(DetectedView::Memory);
    if (ui->RB4->isChecked()) RBClick(DetectedView::Network);
    RebuildDetectedList();
    // Each show starts with the first row selected, whichever record the sort puts there.
    if (model->rowCount() > 0) SelectRow(0);
}

// A hidden column reads as 0, the same value that hides it in ViewWidths, so a view that leaves
// the column alone keeps it hidden.
std::array<int, DetectedListColumns> TDetectedProcForm::ColumnWidths() const {
    std::array<int, DetectedListColumns> widths{};
    for (int column = 0; column < DetectedListColumns; ++column)
        widths[static_cast<std::size_t>(column)] =
            ui->vList->isColumnHidden(column) ? 0 : ui->vList->columnWidth(column);
    return widths;
}

void TDetectedProcForm::RBClick(DetectedView view) {
    services.PlaySound(wave::CheckBox);
    // Updates stay off while all fifteen columns change, so the list repaints once.
    ui->vList->setUpdatesEnabled(false);
    const auto widths = ViewWidths(view, ColumnWidths());
    for (int column = 0; column < DetectedListColumns; ++column) {
        const int width = widths[static_cast<std::size_t>(column)];
        // A width of 0 hides the column without changing its stored width; any positive width
        // shows the column at that width.
        ui->vList->setColumnHidden(column, width == 0);
        if (width > 0) ui->vList->setColumnWidth(column, width);
    }
    ui->vList->setUpdatesEnabled(true);
}

void TDetectedProcForm::RebuildDetectedList() {
    ui->vList->setUpdatesEnabled(false);
    SetElidedText(*ui->StatusBar1Panel0, QString(CacheFilesText));
    // MaxActivityIndex is reset only by FormCreate, so the bar's range and the details'
    // percentages measure against the highest index met since then.
    DetectedListFill fill = korvane::RebuildDetectedList(data.Cache, data.Time.Now(), MaxActivityIndex);
    const int rows = static_cast<int>(fill.Rows.size());
    // A bar whose maximum is 0 would show as busy: an empty one has a maximum of 1.
    ui->PBar1->setRange(0, std::max(MaxActivityIndex, 1));
    model->SetRows(std::move(fill.Rows));
    SortDetectedList();
    // The newest record is the one to look at when the window is not in use.
    if (rows > 0 && !isActiveWindow()) SelectRow(model->RowOfSlot(rows - 1));
    ui->LabelTimeStamp->setText(Q(fill.TimeStamp));
    // The caption and the total count the same rows, whichever rebuild filled them.
    setWindowTitle(Q(DetectedCaption(static_cast<std::size_t>(rows))));
    ui->LabelTotal->setText(QString::number(rows));
    ui->LabelTotal->setToolTip(Q(DetectedTotalHint()));
    ui->LabelMax->setText(QString::number(DetectedCacheSlots));
    // FormCreate set the cache bar's range to DetectedCacheSlots, so the bar shows how full the
    // cache is.
    ui->PBar3->setValue(rows);
    ui->LabelActive->setText(QString::number(fill.ActiveCount));
    ShowChangedExecutables();
    ui->vList->setUpdatesEnabled(true);
}

void TDetectedProcForm::ShowChangedExecutables() {
    QStringList lines;
    for (const std::string& line : ChangedExecutableLines(data.Fingerprints)) lines << Q(line);
    const QString text = lines.join('\n');
    // The memo is set only when its text differs, so an unchanged text keeps its scroll position
    // and cursor.
    if (ui->ModMemoChanged->toPlainText() != text) ui->ModMemoChanged->setPlainText(text);
}

void TDetectedProcForm::SortDetectedList() {
    // The selected record's slot is read before sorting moves rows. With no selection the slot is
    // -1, no row has that slot, and nothing is selected afterwards.
    const int slot = model->SlotOfRow(SelectedIndex());
    model->Sort(SortColumn, Tags[static_cast<std::size_t>(SortColumn)]);
    // The selection stays with its record.
    if (const int row = model->RowOfSlot(slot); row >= 0) SelectRow(row);
}

void TDetectedProcForm::vListColumnClick(int column) {
    SortColumn = column;
    int& tag = Tags[static_cast<std::size_t>(column)];
    // A tag of 0 becomes 1 and any other tag flips, so each column alternates its own direction
    // and remembers its last one.
    tag = tag == 0 ? 1 : -tag;
    ShowSortPicture();
    SortDetectedList();
    ui->LabelSortedBy->setText(model->SortCaption());
}

// A hidden window, or one whose update box is cleared, skips both halves of a refresh, so its rows
// stay as they were.
bool TDetectedProcForm::TakesPartInRefresh() const { return isVisible() && ui->CheckBoxUpdate->isChecked(); }

void TDetectedProcForm::SaveListState() {
    if (!TakesPartInRefresh()) return;
    // The slots are saved as well as the place, because a rebuild can move rows.
    saved = SaveListPlace(*ui->vList);
    savedSlot = model->SlotOfRow(SelectedIndex());
    // rowAt(0) is the row at the view's top edge, or -1 for an empty list; its slot lets the same
    // record stay on top after the rebuild.
    savedTopSlot = model->SlotOfRow(ui->vList->rowAt(0));
}

void TDetectedProcForm::RestoreListState() {
    if (!TakesPartInRefresh()) return;
    RebuildDetectedList();
    // Rows move as records come in (the newest sort first): the selection and the top row follow
    // their records. A record that is gone leaves the saved index, and a cache cleared meanwhile
    // has fewer rows than that: its last row stands in.
    ListPlace place = saved;
    // If the record in slot 7 was row 3 and two new records now sort above it, it becomes row 5
    // and place.Index becomes 5.
    if (const int row = model->RowOfSlot(savedSlot); row >= 0) place.Index = row;
    RestoreListPlace(*ui->vList, place);
    if (const int top = model->RowOfSlot(savedTopSlot); top >= 0)
        ui->vList->scrollTo(model->index(top, 0), QAbstractItemView::PositionAtTop);
}

int TDetectedProcForm::SelectedIndex() const {
    const QModelIndexList selected = ui->vList->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// Gives null when nothing is selected or when the selected index lies past the model's rows.
const DetectedRow* TDetectedProcForm::SelectedRow() const {
    const int index = SelectedIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= model->Rows().size()) return nullptr;
    return &model->Rows()[static_cast<std::size_t>(index)];
}

void TDetectedProcForm::SelectRow(int index) { ui->vList->selectRow(index); }

void TDetectedProcForm::vListSelectItem() {
    const DetectedRow* row = SelectedRow();
    // Returns early when nothing is selected, when the same record is already shown (ShownRow
    // holds slot plus one), or when the slot no longer lies in the cache, as after a clear.
    if (!row || row->Slot + 1 == ShownRow || row->Slot >= data.Cache.DetectedCount()) return;
    ShownRow = row->Slot + 1;
    const TDetectedProcData& record = data.Cache.Record(row->Slot);
    const DetectedDetails details =
        MakeDetectedDetails(*row, record, MaxActivityIndex, data.OS, data.Separators);
    ui->SuperEditFName->setText(Q(details.Name));
    ui->SuperEditFolder->setText(Q(details.Path));
    ui->SuperEdit3->setText(Q(details.FirstDetected));
    ui->SuperEdit4->setText(Q(details.LastDetected));
    ui->SuperEdit5->setText(Q(details.RecentlyActive));
    // The position is capped at the bar's maximum, so the bar never goes past its range.
    ui->PBar1->setValue(std::min(details.ActivityPosition, ui->PBar1->maximum()));
    ui->Label15->setText(Q(details.ActivityPercent));
    ui->SuperEdit6->setText(Q(details.MemMin));
    ui->SuperEdit7->setText(Q(details.MemMax));
    TSuperEdit* network[] = {ui->SuperEdit8,  ui->SuperEdit9,  ui->SuperEdit10,
                             ui->SuperEdit11, ui->SuperEdit12, ui->SuperEdit13};
    for (std::size_t i = 0; i < details.Network.size(); ++i) network[i]->setText(Q(details.Network[i]));
    ui->SuperEditDetectedSize->setText(Q(details.DetectedSize));
    ui->SuperEditLastSize->setText(Q(details.CurrentSize));
    ui->SuperEdit1->setText(Q(details.SizeChanged));
    // The fingerprint texts come from the lookup by the record's path, not from the row.
    const FingerprintDetails content = FingerprintDetailsOf(data.Fingerprints, record.Path);
    ui->SuperEditSha256->setText(Q(content.Sha256));
    ui->SuperEditContentChanged->setText(Q(content.LastChange));

    // The old icon is cleared and the no-icon label shown first, so a record without an icon never
    // shows the previous record's icon.
    ClearPicture(*ui->AppImage);
    ui->LabelNoIcon->setVisible(true);
    const std::string& path = details.Path;
    QtIconPictureReader pictures;
    // On success the icon is loaded from the file that ProcessIconFile names in the data folder
    // and scaled to the image with its aspect kept; a file that fails to load leaves the no-icon
    // label showing.
    if (ExtractProcessIcon(data.OS, data.Folders.Data, path, pictures)) {
        const QPixmap icon(QString::fromStdString(Utf8FromPath(ProcessIconFile(data.Folders.Data, path))));
        if (!icon.isNull()) {
            ui->LabelNoIcon->setVisible(false);
            ui->AppImage->setPixmap(
                icon.scaled(ui->AppImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }
    ShowFileDescription(details);
    // A long text shows its beginning, the telling part, rather than its end.
    for (QLineEdit* field : ui->TabSheetDetails->findChildren<QLineEdit*>()) field->setCursorPosition(0);
}

void TDetectedProcForm::ShowFileDescription(const DetectedDetails& details) {
    // Entries follow VersionFieldOrder; the single null entry sends that field's text to the
    // comments memo instead of a line edit.
    TSuperEdit* fields[] = {ui->SuperEditCompany,   ui->SuperEditDescr,
                            ui->SuperEditVer,       ui->SuperEditInternal,
                            ui->SuperEditCopyright, ui->SuperEditTrade,
                            ui->SuperEditOrig,      ui->SuperEditPName,
                            ui->SuperEditPVer,      nullptr,
                            ui->SuperEditPBuild,    ui->SuperEditSBuild};
    for (std::size_t i = 0; i < VersionFieldOrder.size(); ++i) {
        // VersionFieldOrder holds pointers to members of VersionTexts, applied here to
        // details.Version.
        const QString text = Q(details.Version.*VersionFieldOrder[i]);
        if (fields[i])
            fields[i]->setText(text);
        else
            ui->ModMemoComments->setPlainText(text);
    }
    ui->SuperEditResult->setText(Q(details.QueryResult));
    ui->SuperEdit28->setText(Q(details.StillExists));
    ui->SuperEditDataSrc->setText(Q(details.DataSource));
}

void TDetectedProcForm::ShowStatus(const std::string& text) {
    // Before the build, the text is stored, with the latest call winning, and BuildContents shows
    // it.
    if (!Built()) {
        statusText = text;
        return;
    }
    SetElidedText(*ui->StatusBar1Panel1, Q(text));
    // Painting at once lets the status appear while the caller keeps the event loop busy.
    if (isVisible()) ui->StatusBar1->repaint();
}

void TDetectedProcForm::SelectLastLogLine() {
    const int lines = logModel->rowCount();
    // Nothing moves while the log list has the focus, so the line the user is on stays current.
    if (lines > 0 && !ui->LB1->hasFocus()) {
        ui->LB1->setCurrentIndex(logModel->index(lines - 1));
        // A hidden list would lay out every row to find its end, which the many lines a busy
        // machine adds would pay each time; it scrolls to its current line itself once it shows.
        if (ui->LB1->isVisible()) ui->LB1->scrollToBottom();
    }
}

void TDetectedProcForm::EventLogGrew(bool selectLast) {
    // Before the build, one request among several to select the last line is enough; it is kept
    // until the build, or until EventLogLoaded clears it.
    if (!Built()) {
        logSelectsLast = logSelectsLast || selectLast;
        return;
    }
    logModel->Grew();
    if (selectLast) SelectLastLogLine();
}

void TDetectedProcForm::EventLogLoaded() {
    // Clearing the pending flag first lets the loaded log's own selection win over earlier growth.
    logSelectsLast = false;
    if (!Built()) return;
    logModel->Reload();
    SelectLoadedLogLine();
}

void TDetectedProcForm::SelectLoadedLogLine() {
    // The index is checked against the model, so a selection beyond the lines shown is ignored.
    if (const int selected = data.Log.SelectedIndex(); selected >= 0 && selected < logModel->rowCount()) {
        ui->LB1->setCurrentIndex(logModel->index(selected));
        ui->LB1->scrollTo(logModel->index(selected));
    }
}

// F2, F3 and F4 on the list act as the Info, Open and TCP refresh buttons and are consumed; key
// releases in the search box start a search but still pass on to the box.
bool TDetectedProcForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->vList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F2) {
            BitBtnInfoClick();
            return true;
        }
        if (key == Qt::Key_F3) {
            BitBtnOpenClick();
            return true;
        }
        if (key == Qt::Key_F4) {
            BitBtnTCPRefreshClick();
            return true;
        }
    }
    if (watched == ui->SuperEditSearch && event->type() == QEvent::KeyRelease)
        SuperEditSearchKeyUp(static_cast<QKeyEvent*>(event)->key());
    return QWidget::eventFilter(watched, event);
}

void TDetectedProcForm::BitBtnTCPRefreshClick() {
    services.PlaySound(wave::Click);
    emit TcpRefreshRequested();
    {
        // The log's tab chosen for the user plays no tab sound; it takes the focus as always.
        const QSignalBlocker quiet(ui->PageControlInfo);
        ui->PageControlInfo->setCurrentWidget(ui->TabSheeLog);
    }
    if (ui->SuperEditSearch->isEnabled()) ui->SuperEditSearch->setFocus();
    services.ShowMessageDialog("TCP info of all currently running processes will be updated!");
}

void TDetectedProcForm::BitBtnOpenClick() {
    services.PlaySound(wave::Click);
    const DetectedRow* row = SelectedRow();
    if (!row) return;
    // Cell 2 holds the full path; FilePathOf yields none for a text it cannot use, and then
    // nothing opens.
    const auto path = FilePathOf(row->Cells[2]);
    if (!path) return;
    if (!services.ShellOpen(FolderOfPath(*path))) services.ShowMessageDialog(FolderOpenErrorText);
}

void TDetectedProcForm::BitBtnInfoClick() {
    services.PlaySound(wave::Click);
    const DetectedRow* row = SelectedRow();
    if (!row) return;
    const auto path = FilePathOf(row->Cells[2]);
    if (!path) return;
    if (!services.ShowFileProperties(*path)) services.ShowMessageDialog(PropertiesErrorText);
}

void TDetectedProcForm::BitBtnCloseClick() {
    services.PlaySound(wave::Click);
    // The warning about a running monitor does not stop the close.
    if (MonitorRunning()) services.ShowMessageDialog(MonitorStillRunningText);
    close();
}

void TDetectedProcForm::BitBtnClearCacheClick() {
    services.PlaySound(wave::Click);
    // Order: the cache is cleared, then the status and log notice are written, then the log
    // selects its last line and the list is rebuilt from the emptied cache.
    data.Cache.ClearDetectedCache();
    ShowStatus("Cache cleared by the user");
    for (const std::string& line :
         DetectedEventLog::NoticeLines(" PROCESS DETECTION DATA HAS BEEN CLEARED BY THE USER"))
        data.Log.Append(line);
    EventLogGrew(true);
    RebuildDetectedList();
    services.ShowMessageDialog("Process Cache is successfully cleared!");
}

void TDetectedProcForm::BitBtnMemUsageResetClick() {
    const DetectedRow* row = SelectedRow();
    if (!row) return;
    // A slot at or past DetectedCount means the record is no longer in the cache.
    if (row->Slot >= data.Cache.DetectedCount()) {
        services.ShowMessageDialog("Could not reset mem stat for this process!");
        return;
    }
    data.Cache.ResetMemStats(row->Slot);
    const std::string name = data.Cache.Record(row->Slot).Name;
    ShowStatus("Reset mem stat for " + name + " Ok!");
    for (const std::string& line :
         DetectedEventLog::NoticeLines(" RESET MEM STAT FOR " + name + " PROCESS BY THE USER"))
        data.Log.Append(line);
    // Passing false keeps the log's current line where it is.
    EventLogGrew(false);
    services.ShowMessageDialog("Reset mem stat for this process is successfull!");
}

void TDetectedProcForm::ExportDetectedList(bool silent) {
    // A silent export plays no sound, shows no dialog and opens no folder, so a silent failure
    // goes unreported.
    if (!silent) services.PlaySound(wave::Click);
    // The file goes into the csv folder under data.Folders.Data, the same folder opened below.
    const Status written = korvane::ExportDetectedList(data.Cache, data.OS, data.Fingerprints,
                                                       data.Folders.Data, data.Time.Now());
    if (!written) {
        if (!silent) services.ShowMessageDialog(WithReason("Export Failed!", written.Error));
        return;
    }
    if (silent) return;
    services.ShowMessageDialog("Detected process list is successfully exported!");
    if (!services.ShellOpen(Utf8FromPath(data.Folders.Data / "csv")))
        services.ShowMessageDialog(FolderOpenErrorText);
}

void TDetectedProcForm::SetSearchLabel(const char* text, bool paintNow) {
    ui->LabelSearch->setText(text);
    // paintNow repaints the label at once, so it shows before the search that follows in the same
    // call.
    if (paintNow && isVisible()) ui->LabelSearch->repaint();
}

bool TDetectedProcForm::SearchLog(int from) {
    const auto found = SearchEventLog(data.Log.Lines(), ui->SuperEditSearch->text().toStdString(), from);
    if (!found) return false;
    const QModelIndex index = logModel->index(*found);
    ui->LB1->setCurrentIndex(index);
    // The found line is scrolled to the top of the view.
    ui->LB1->scrollTo(index, QAbstractItemView::PositionAtTop);
    return true;
}

void TDetectedProcForm::SuperEditSearchKeyUp(int key) {
    // Enter and the caret keys change no text, so they start no search; every other key release
    // searches the whole log again from its first line.
    const bool ignored = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_End ||
                         key == Qt::Key_Home || key == Qt::Key_Left || key == Qt::Key_Up ||
                         key == Qt::Key_Right || key == Qt::Key_Down;
    if (ignored) return;
    // A text of only blanks shows a prompt instead of searching.
    if (ui->SuperEditSearch->text().trimmed().isEmpty()) {
        SetSearchLabel("Type something!");
        return;
    }
    SetSearchLabel("Searching ...", true);
    SetSearchLabel(SearchLog(0) ? "Found!" : "Not found!");
}

void TDetectedProcForm::BitBtnFindNextClick() {
    services.PlaySound(wave::Function);
    if (ui->SuperEditSearch->text().trimmed().isEmpty()) {
        SetSearchLabel("Type something!");
        return;
    }
    int from = ui->LB1->currentIndex().isValid() ? ui->LB1->currentIndex().row() + 1 : 0;
    if (from >= logModel->rowCount()) {
        from = 0;
        SetSearchLabel("Searching from beginning...", true);
    } else {
        SetSearchLabel("Searching next item...", true);
    }
    if (SearchLog(from)) {
        SetSearchLabel("Next Item Found!");
        return;
    }
    // When nothing is found from there, a second search runs from the first line, so matches above
    // the current line are still reached.
    SetSearchLabel("Searching from beginning...", true);
    SetSearchLabel(SearchLog(0) ? "Next Item Found from beginning!" : "Next Item Not Found!");
}

}  // namespace korvane
