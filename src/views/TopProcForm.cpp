/*
 * Shows the day's history of top processes in a table: a TopListReader loads the file whose path
 * comes from the data folder and the clock's current time, and a TopListModel presents the
 * reader's rows. The widgets are built on first need, through EnsureBuilt in LoadTopList. The
 * monitoring cycle brackets each refresh with SaveListState and RestoreListState, which keep the
 * list's place but act only while the window is visible and Auto refresh is checked. The buttons,
 * a double click and the F2 and F3 keys act on the selected row, whose index is checked against
 * the reader's rows.
 */
#include "views/TopProcForm.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

#include "common/Clock.h"
#include "common/TimeStampText.h"
#include "common/Utf8Path.h"
#include "processes/PathText.h"
#include "processes/TopList.h"
#include "ui/ListPlace.h"
#include "ui/Pictures.h"
#include "ui/PlainStyleSheets.h"
#include "ui/SoundEffects.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowServices.h"
#include "ui_TopProcForm.h"
#include "views/ProcessListActions.h"
#include "views/TopListModel.h"

namespace korvane {

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TTopProcForm::TTopProcForm(const ProgramFolders& folders, Clock& clock, WindowServices& services,
                           QWidget* parent)
    : BuiltOnShow(parent, Qt::Window),
      dataFolder(folders.Data),
      pictureFolder(folders.Program / "pic"),
      clock(clock),
      ui(std::make_unique<Ui::TTopProcForm>()),
      services(services) {
    // The panel and its side windows are seldom the active window; their hints show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

void TTopProcForm::BuildContents() {
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    // The model reads straight from the reader member and is parented to the form, so Qt deletes
    // it with the form.
    model = new TopListModel(reader, this);
    ui->vList->setModel(model);
    model->ApplyInitialWidths(*ui->vList);
    TopListModel::FitRowsToFont(*ui->vList);
    TPictureCache pictures(pictureFolder);
    ShowPicture(*ui->ImageRefresh, pictures.Get("refresh.bmp"));
    ShowPicture(*ui->ImageUpdate, pictures.Get("update.bmp"));
    // Routes the list's key presses through eventFilter, so F2 and F3 reach the Info and Open
    // actions.
    ui->vList->installEventFilter(this);

    connect(ui->vList, &QTableView::clicked, this, [this] { vListClick(); });
    connect(ui->vList, &QTableView::doubleClicked, this, [this] { BitBtnOpenClick(); });
    connect(ui->CheckBoxUpdate, &QCheckBox::clicked, this, [this] { CheckBoxUpdateClick(); });
    connect(ui->BitBtnCSV, &QPushButton::clicked, this, [this] { BitBtnCSVClick(); });
    connect(ui->BitBtnOpen, &QPushButton::clicked, this, [this] { BitBtnOpenClick(); });
    connect(ui->BitBtnInfo, &QPushButton::clicked, this, [this] { BitBtnInfoClick(); });
    connect(ui->BitBtnClose, &QPushButton::clicked, this, [this] { BitBtnCloseClick(); });
}

TTopProcForm::~TTopProcForm() = default;

// Painting stays off while the reader and model reload, so the table is never drawn half filled.
// The status text changes only when the file opened, but the time stamp is always renewed.
bool TTopProcForm::LoadTopList() {
    EnsureBuilt();
    ui->vList->setUpdatesEnabled(false);
    const auto file = TopListPath(dataFolder, clock.Now());
    const bool opened = reader.Load(file);
    model->Reload();
    if (opened) {
        ui->StatusBar1Panel0->setText(Q(TopListFilePanelText(file)));
        // The last row is selected only when the window is not active, so a list the user is
        // working in keeps its selection.
        if (model->rowCount() > 0 && !isActiveWindow()) SelectRow(model->rowCount() - 1);
    }
    ui->LabelTimeStamp->setText(Q(TimeStampText(clock.Now())));
    ui->vList->setUpdatesEnabled(true);
    return opened;
}

bool TTopProcForm::TakesPartInRefresh() const { return isVisible() && ui->CheckBoxUpdate->isChecked(); }

void TTopProcForm::SaveListState() {
    if (TakesPartInRefresh()) saved = SaveListPlace(*ui->vList);
}

void TTopProcForm::RestoreListState() {
    if (!TakesPartInRefresh()) return;
    LoadTopList();
    // The file of a new day may be shorter than the one of the saved index: its last row stands in.
    RestoreListPlace(*ui->vList, saved);
    // The caption is rebuilt from the reloaded row count.
    setWindowTitle(Q(TopProcCaption(static_cast<std::size_t>(model->rowCount()))));
}

void TTopProcForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window restored from the task bar keeps its rows and selection.
    if (!event->spontaneous()) FormShow();
}

void TTopProcForm::FormShow() {
    // Only the first showing is sized to the main window's monitor, so later showings keep the
    // size the user gave it.
    if (!placed) {
        placed = true;
        FillMonitorOf(*this, services.MainWindow());
    }
    LoadTopList();
    // The layout is forced first so that scrollTo can reach a row of the model that was just
    // reloaded.
    if (const int index = SelectedIndex(); index >= 0) {
        ui->vList->doItemsLayout();
        ui->vList->scrollTo(model->index(index, 0));
    }
}

bool TTopProcForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->vList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true consumes the key, so the table's own handling never sees F2 or F3.
        if (key == Qt::Key_F2) {
            BitBtnInfoClick();
            return true;
        }
        if (key == Qt::Key_F3) {
            BitBtnOpenClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TTopProcForm::vListClick() { services.PlaySound(wave::RowSelect); }

void TTopProcForm::CheckBoxUpdateClick() { services.PlaySound(wave::CheckBox); }

void TTopProcForm::BitBtnCSVClick() {
    services.PlaySound(wave::Click);
    // Opens the csv folder under the data folder; a failed open is shown as a message.
    const bool opened = services.ShellOpen(Utf8FromPath(dataFolder / "csv"));
    if (!opened) services.ShowMessageDialog(FolderOpenErrorText);
}

void TTopProcForm::BitBtnOpenClick() {
    services.PlaySound(wave::Click);
    const TopListRow* row = SelectedRow();
    // With no selection, or a row without a file path, only the click sound plays.
    if (!row) return;
    const auto path = TopListFilePath(*row);
    if (!path) return;
    const bool opened = services.ShellOpen(FolderOfPath(*path));
    if (!opened) services.ShowMessageDialog(FolderOpenErrorText);
}

void TTopProcForm::BitBtnInfoClick() {
    services.PlaySound(wave::Click);
    const TopListRow* row = SelectedRow();
    if (!row) return;
    const auto path = TopListFilePath(*row);
    if (!path) return;
    const bool shown = services.ShowFileProperties(*path);
    if (!shown) services.ShowMessageDialog(PropertiesErrorText);
}

void TTopProcForm::BitBtnCloseClick() {
    services.PlaySound(wave::Click);
    close();
}

int TTopProcForm::SelectedIndex() const {
    const QModelIndexList selected = ui->vList->selectionModel()->selectedRows();
    // Only the first selected row counts; -1 means nothing is selected.
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TTopProcForm::SelectRow(int index) { ui->vList->selectRow(index); }

const TopListRow* TTopProcForm::SelectedRow() const {
    const int index = SelectedIndex();
    // The selection can outlive a reload that left fewer rows, so the index is checked against the
    // reader's current rows before it is used.
    if (index < 0 || static_cast<std::size_t>(index) >= reader.Rows().size()) return nullptr;
    return &reader.Rows()[static_cast<std::size_t>(index)];
}

}  // namespace korvane
