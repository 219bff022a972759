/*
 * Runs the process list window: a table over ProcessList through ProcessListModel, with buttons
 * and keys for scan, kill, folder, properties and log actions, a filter box, sorting by header
 * click and a header menu for hiding columns. BuildContents creates ui content and the model;
 * ShowScanButtons checks Built() before touching them. ProcessList holds the rows, sort, filter
 * and auto-refresh flag, and the window reloads through ReloadKeeping so the selected PID stays
 * selected across refreshes, sorts and filter changes. SaveListState and RestoreListState are
 * called as a pair around an outside refill, with repaint frozen in between.
 */
#include "views/ProcessListForm.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QShowEvent>

#include "common/AsciiCase.h"
#include "common/Utf8Path.h"
#include "ui/FormColours.h"
#include "ui/PlainStyleSheets.h"
#include "ui/SoundEffects.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowServices.h"
#include "ui_ProcessListForm.h"
#include "views/KillForm.h"
#include "views/ProcessListActions.h"
#include "views/ProcessListModel.h"

namespace korvane {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QString TextColour(Rgb colour) { return QStringLiteral("color: %1;").arg(ToQColor(colour).name()); }

constexpr Rgb Green{0, 128, 0};

}  // namespace

TProcessListForm::TProcessListForm(ProcessList& list, WindowServices& services, const ProgramFolders& folders,
                                   QWidget* parent)
    : BuiltOnShow(parent, Qt::Window),
      list(list),
      ui(std::make_unique<Ui::TProcessListForm>()),
      services(services),
      dataFolder(folders.Data),
      pictures(folders.Program / "pic") {
    // The panel and its side windows are seldom the active window; their hints show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

void TProcessListForm::BuildContents() {
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    // The model is parented to the window, so Qt deletes it with the window.
    model = new ProcessListModel(list, this);
    ui->vList->setModel(model);
    QHeaderView* header = ui->vList->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    model->ApplyInitialWidths(*ui->vList);
    // Fixed row heights keep a list of thousands of rows from measuring every row.
    ui->vList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ProcessListModel::FitRowsToFont(*ui->vList);
    ShowPicture(*ui->ImageRefresh, pictures.Get("refresh.bmp"));
    ShowPicture(*ui->ImageUpdate, pictures.Get("update.bmp"));
    // Key presses of the list and of the filter box are routed through eventFilter.
    ui->vList->installEventFilter(this);
    ui->ModEditFilter->installEventFilter(this);
    ui->LabelKnown->setStyleSheet(TextColour(Green));
    // The same hint goes on the known count and on its caption label.
    const QString knownHint = Q(KnownCountHint(services.SystemProcessIds()));
    ui->Label4->setToolTip(knownHint);
    ui->LabelKnown->setToolTip(knownHint);
    ui->LabelUnknown->setStyleSheet(TextColour(colours::Maroon));
    ui->CheckBoxUpdate->setChecked(list.AutoRefresh);
    ui->LabelSortedBy->setText(model->Caption(list.SortColumn));
    ui->LabelTimeStamp->setText(Q(list.TimeStamp));
    ui->LabelKnown->setText(QString::number(list.Known));
    ui->LabelUnknown->setText(QString::number(list.Unknown));
    ShowSortPicture();
    BuildColumnMenu();

    connect(header, &QHeaderView::sectionClicked, this, [this](int column) { vListColumnClick(column); });
    connect(ui->vList, &QAbstractItemView::clicked, this, [this] { vListClick(); });
    connect(ui->vList, &QAbstractItemView::doubleClicked, this, [this] { vListDblClick(); });
    connect(ui->CheckBoxUpdate, &QCheckBox::clicked, this, [this] { CheckBoxUpdateClick(); });
    connect(ui->BitBtnScan, &QPushButton::clicked, this, [this] { BitBtnScanClick(); });
    connect(ui->BitBtnScanMem, &QPushButton::clicked, this, [this] { BitBtnScanMemClick(); });
    connect(ui->BitBtnKillProcess, &QPushButton::clicked, this, [this] { BitBtnKillProcessClick(); });
    connect(ui->BitBtnOpen, &QPushButton::clicked, this, [this] { BitBtnOpenClick(); });
    connect(ui->BitBtnInfo, &QPushButton::clicked, this, [this] { BitBtnInfoClick(); });
    connect(ui->BitBtnClose, &QPushButton::clicked, this, [this] { BitBtnCloseClick(); });
    connect(ui->ModEditFilter, &QLineEdit::textChanged, this, [this] { ModEditFilterChange(); });
    // A ShowScanButtons call made before the contents existed only set the flag; it is carried out
    // here.
    if (scanButtonsShown) ShowScanButtons();
}

TProcessListForm::~TProcessListForm() = default;

void TProcessListForm::SaveListState() {
    // Only a visible window with auto-refresh ticked saves anything; otherwise repaint is left on
    // and repaintSuspended stays false.
    if (!isVisible() || !ui->CheckBoxUpdate->isChecked()) return;
    // Without a selection the idle process's PID is kept, so the restore selects that row if it is
    // listed.
    savedPID = std::to_string(services.SystemProcessIds().IdlePID);
    savedVertical = savedHorizontal = 0;
    if (!list.Rows.empty()) {
        if (const ProcessListRow* row = SelectedRow()) savedPID = row->Cells[ProcessListPIDColumn];
        savedVertical = ui->vList->verticalScrollBar()->value();
        savedHorizontal = ui->vList->horizontalScrollBar()->value();
    }
    // Repaint stays off until RestoreListState, which turns it back on because repaintSuspended is
    // set.
    ui->vList->setUpdatesEnabled(false);
    repaintSuspended = true;
}

void TProcessListForm::RestoreListState() {
    // The reload runs only under the same condition as the save, but repaint is turned back on
    // whenever it was suspended, even if the condition no longer holds.
    const bool takesPart = isVisible() && ui->CheckBoxUpdate->isChecked();
    if (takesPart && !list.Rows.empty()) {
        list.ApplySort();
        if (ReloadKeeping(savedPID)) ui->vList->setFocus();
        // The scroll positions are set after the reselection, which scrolls to the row, so the
        // saved view wins.
        ui->vList->verticalScrollBar()->setValue(savedVertical);
        ui->vList->horizontalScrollBar()->setValue(savedHorizontal);
        setWindowTitle(Q(SnapshotCaption(list.Rows.size())));
        ShowTotal();
    }
    if (repaintSuspended) {
        ui->vList->setUpdatesEnabled(true);
        repaintSuspended = false;
    }
}

void TProcessListForm::RowsRefilled() {
    // A hidden window's rows stand still; it reloads them when shown.
    if (!list.AutoRefresh || !isVisible()) return;
    // The selected PID is read before the reload and found again afterwards, since row positions
    // may change.
    ReloadKeeping(SelectedPID());
    ui->LabelTimeStamp->setText(Q(list.TimeStamp));
    ui->LabelKnown->setText(QString::number(list.Known));
    ui->LabelUnknown->setText(QString::number(list.Unknown));
    // The total goes with the other counts, so a window first shown between refreshes does not
    // show 0 beside its rows.
    ShowTotal();
}

void TProcessListForm::ShowScanButtons() {
    scanButtonsShown = true;
    if (!Built()) return;
    ui->BitBtnScan->setVisible(true);
    ui->BitBtnScanMem->setVisible(true);
}

void TProcessListForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    list.WindowVisible = true;
    // The rows were not built while the window was hidden.
    list.FillWanted = true;
    // A window restored from the task bar keeps its sort and selection.
    if (!event->spontaneous()) FormShow();
}

void TProcessListForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    list.WindowVisible = false;
}

bool TProcessListForm::eventFilter(QObject* watched, QEvent* event) {
    // Every key press in the list goes to vListKeyDown, which consumes only the keys it handles.
    if (watched == ui->vList && event->type() == QEvent::KeyPress)
        return vListKeyDown(static_cast<QKeyEvent*>(event)->key());
    // Escape clears a non-empty filter and is consumed; in an empty filter it passes on.
    if (watched == ui->ModEditFilter && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !ui->ModEditFilter->text().isEmpty()) {
        ui->ModEditFilter->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TProcessListForm::FormShow() {
    // Only the first show places the window; later shows keep where it is.
    if (!placed) {
        placed = true;
        FillMonitorOf(*this, services.MainWindow());
    }
    list.ApplySort();
    list.ApplyFilter();
    model->Reload();
    // After each show the first shown row is selected, if there is one.
    if (list.ShownCount() > 0) SelectRow(list.ShownRow(0));
}

void TProcessListForm::vListClick() { services.PlaySound(wave::RowSelect); }

void TProcessListForm::vListColumnClick(int column) {
    list.ColumnClick(column);
    ShowSortPicture();
    // The PID is read after the sort column changes but before the rows are resorted, then found
    // again by ReloadKeeping.
    const std::string pid = SelectedPID();
    list.ApplySort();
    ReloadKeeping(pid);
    ui->LabelSortedBy->setText(model->Caption(list.SortColumn));
}

void TProcessListForm::vListDblClick() {
    const ProcessListRow* row = SelectedRow();
    if (!row) return;
    // A failed open of the log target is reported in a dialog.
    if (!services.ShellOpen(Utf8FromPath(VirlogTarget(dataFolder, *row))))
        services.ShowMessageDialog(VirlogOpenErrorText);
}

// Returns true for the keys it handles, so the list does not also act on them: Enter scans, Delete
// kills, F2 shows properties, F3 opens the folder and F4 opens the log.
bool TProcessListForm::vListKeyDown(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            BitBtnScanClick();
            return true;
        case Qt::Key_Delete:
            BitBtnKillProcessClick();
            return true;
        case Qt::Key_F2:
            BitBtnInfoClick();
            return true;
        case Qt::Key_F3:
            BitBtnOpenClick();
            return true;
        case Qt::Key_F4:
            vListDblClick();
            return true;
        default:
            return false;
    }
}

void TProcessListForm::CheckBoxUpdateClick() {
    services.PlaySound(wave::CheckBox);
    list.AutoRefresh = ui->CheckBoxUpdate->isChecked();
}

void TProcessListForm::BitBtnScanClick() {
    services.PlaySound(wave::Click);
    // Nothing happens without a detected antivirus, a selected row and a scan target.
    if (!services.AntivirusDetected()) return;
    const ProcessListRow* row = SelectedRow();
    if (!row) return;
    const std::optional<std::string> target = ScanTarget(*row, services.SystemProcessIds());
    if (!target) return;
    const bool autoRefresh = list.AutoRefresh;
    // With AutoRefresh off during the call, RowsRefilled leaves the list alone; the earlier
    // setting and the check box are put back afterwards.
    SetAutoRefresh(false);
    services.StartProcessScan(*target);
    SetAutoRefresh(autoRefresh);
}

void TProcessListForm::BitBtnScanMemClick() {
    services.PlaySound(wave::Click);
    services.SetStatusLine(MemoryScanStatusText(services.StartMemoryScan()));
}

void TProcessListForm::BitBtnKillProcessClick() {
    services.PlaySound(wave::Click);
    const ProcessListRow* row = SelectedRow();
    const std::optional<ProcessId> killable =
        row ? KillablePID(*row, services.SystemProcessIds()) : std::nullopt;
    // No selected row or an unkillable PID ends the action here.
    if (!killable) return;
    // The row is copied: the confirmation keeps the cycle running and the rows may change under it.
    // The process is identified now, so that "Kill now" cannot hit another that takes over its PID.
    const std::string pid(TrimBlanks(row->Cells[ProcessListPIDColumn]));
    const std::string name = row->Cells[ProcessListNameColumn];
    std::optional<ProcessIdentity> chosen;
    // An identity that cannot be read leaves chosen empty; the confirmation still runs.
    if (const Result<ProcessIdentity> identity = services.IdentifyProcess(*killable))
        chosen = identity.Value();
    const bool autoRefresh = list.AutoRefresh;
    SetAutoRefresh(false);
    KillWindow().Confirm(pid, name, chosen);
    SetAutoRefresh(autoRefresh);
}

void TProcessListForm::BitBtnOpenClick() {
    services.PlaySound(wave::Click);
    const ProcessListRow* row = SelectedRow();
    if (!row) return;
    const std::optional<std::string> folder = FolderTarget(*row);
    if (!folder) return;
    if (!services.ShellOpen(*folder)) services.ShowMessageDialog(FolderOpenErrorText);
}

void TProcessListForm::BitBtnInfoClick() {
    services.PlaySound(wave::Click);
    const ProcessListRow* row = SelectedRow();
    if (!row) return;
    const std::optional<std::string> path = PropertiesTarget(*row);
    if (!path) return;
    if (!services.ShowFileProperties(*path)) services.ShowMessageDialog(PropertiesErrorText);
}

void TProcessListForm::BitBtnCloseClick() {
    services.PlaySound(wave::Click);
    close();
}

void TProcessListForm::ModEditFilterChange() {
    const std::string pid = SelectedPID();
    // The filter text is stored first, so ReloadKeeping applies it.
    list.Filter = ui->ModEditFilter->text().toStdString();
    ReloadKeeping(pid);
    ShowTotal();
}

const ProcessListRow* TProcessListForm::SelectedRow() const {
    const QModelIndexList selected = ui->vList->selectionModel()->selectedRows();
    if (selected.isEmpty()) return nullptr;
    // The view row is mapped to its index in Rows; an index outside Rows gives no row.
    const std::size_t row = list.ShownRow(static_cast<std::size_t>(selected.first().row()));
    return row < list.Rows.size() ? &list.Rows[row] : nullptr;
}

std::string TProcessListForm::SelectedPID() const {
    const ProcessListRow* row = SelectedRow();
    return row ? row->Cells[ProcessListPIDColumn] : std::string();
}

bool TProcessListForm::ReloadKeeping(const std::string& pid) {
    list.ApplyFilter();
    model->Reload();
    // An empty PID, or one that is gone or filtered out, leaves the selection alone and returns
    // false.
    const int row = pid.empty() ? -1 : list.FindRowByPID(pid);
    if (row < 0 || list.ShownPosition(static_cast<std::size_t>(row)) < 0) return false;
    SelectRow(static_cast<std::size_t>(row));
    return true;
}

void TProcessListForm::ShowTotal() { ui->LabelTotal->setText(Q(list.TotalText())); }

void TProcessListForm::SelectRow(std::size_t row) {
    const int shown = list.ShownPosition(row);
    // A row hidden by the filter is not selected.
    if (shown < 0) return;
    // Selecting scrolls to the row's first column; the columns in view stay in view. The list is
    // laid out first, so that the scroll range after a reload takes the position whole.
    const int horizontal = ui->vList->horizontalScrollBar()->value();
    ui->vList->selectRow(shown);
    ui->vList->setCurrentIndex(model->index(shown, 0));
    ui->vList->doItemsLayout();
    ui->vList->horizontalScrollBar()->setValue(horizontal);
}

void TProcessListForm::BuildColumnMenu() {
    // The saved choice is loaded once, when the menu is built, and applied to the columns as their
    // entries are made.
    columns = LoadProcessListColumns(dataFolder);
    columnMenu = new QMenu(this);
    columnMenu->setObjectName("ColumnMenu");
    for (int column = 0; column < ProcessListColumnCount; ++column) {
        const bool hidden = columns.Columns.Hidden[static_cast<std::size_t>(column)];
        ui->vList->setColumnHidden(column, hidden);
        // Entries are added in column order, so actions().at(column) finds a column's entry later.
        QAction* action = columnMenu->addAction(model->Caption(column));
        action->setCheckable(true);
        action->setChecked(!hidden);
        connect(action, &QAction::toggled, this,
                [this, column](bool shown) { ColumnMenuToggled(column, shown); });
    }
    QHeaderView* header = ui->vList->horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this, header](const QPoint& at) { columnMenu->popup(header->mapToGlobal(at)); });
}

void TProcessListForm::ColumnMenuToggled(int column, bool shown) {
    columns.Columns.SetHidden(column, !shown);
    const bool hidden = columns.Columns.Hidden[static_cast<std::size_t>(column)];
    ui->vList->setColumnHidden(column, hidden);
    // The last column in view cannot be hidden: its entry is ticked again.
    if (hidden == shown) {
        QAction* action = columnMenu->actions().at(column);
        // Blocking the action's signals keeps the re-tick from calling ColumnMenuToggled again.
        const QSignalBlocker quiet(action);
        action->setChecked(!hidden);
    }
    // A file that could not be read is never written over; the choice holds for this run.
    if (!columns.MayWrite) return;
    // The file is rewritten on every change; a failed save shows a dialog but the choice still
    // holds in the window.
    if (const Status saved = SaveProcessListColumns(dataFolder, columns.Columns); !saved)
        services.ShowMessageDialog(WithReason("Could not save the column choice!", saved.Error));
}

void TProcessListForm::ShowSortPicture() {
    // A negative tag on the sort column picks the ascending picture; if the picture cannot be
    // shown the image is cleared.
    const char* file = list.Tags[list.SortColumn] < 0 ? "sort_asc.bmp" : "sort_desc.bmp";
    if (!ShowPicture(*ui->ImageSort, pictures.Get(file))) ClearPicture(*ui->ImageSort);
}

void TProcessListForm::SetAutoRefresh(bool on) {
    list.AutoRefresh = on;
    // The check box follows the flag, so a temporary switch-off shows while it lasts.
    ui->CheckBoxUpdate->setChecked(on);
}

TKillForm& TProcessListForm::KillWindow() {
    // The kill window is created on first use and owned through ownKillWindow.
    if (!killWindow) {
        ownKillWindow = std::make_unique<TKillForm>(services, this);
        killWindow = ownKillWindow.get();
    }
    return *killWindow;
}

}  // namespace korvane
