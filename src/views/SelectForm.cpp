/*
 * A window that edits the shared ProcessSelection. A combo box offers the names of the running
 * processes; Add and Remove change the selection and redraw the list box. Each of them emits
 * SelectionChanged at once, before anything is saved. Save & close writes the selection to
 * selected.ini. Each show that the program requests reloads that file when it exists, so unsaved
 * edits give way to the saved list.
 */
#include "views/SelectForm.h"

#include <QKeyEvent>

#include "ui/FormColours.h"
#include "ui/PlainStyleSheets.h"
#include "ui/SoundEffects.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowServices.h"
#include "ui_SelectForm.h"
#include "views/ProcessSelection.h"

namespace korvane {

TSelectForm::TSelectForm(ProcessSelection& selection, const ProcessBarTable& bars,
                         const std::filesystem::path& programFolder, WindowServices& services,
                         QWidget* parent)
    : BuiltOnShow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint),
      selection(selection),
      bars(bars),
      programFolder(programFolder),
      ui(std::make_unique<Ui::TSelectForm>()),
      services(services) {}

void TSelectForm::BuildContents() {
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    // The window keeps its designed size and cannot be resized.
    setFixedSize(size());
    PaintCream(*this);
    // Lets eventFilter refill the combo just before it drops down.
    ui->MC1->installEventFilter(this);
    connect(ui->MC1, qOverload<int>(&QComboBox::activated), this, [this] { MC1Click(); });
    connect(ui->BitBtnAdd, &QPushButton::clicked, this, [this] { BitBtnAddClick(); });
    connect(ui->BitBtnRemove, &QPushButton::clicked, this, [this] { BitBtnRemoveClick(); });
    connect(ui->BitBtnSaveClose, &QPushButton::clicked, this, [this] { BitBtnSaveCloseClick(); });
}

TSelectForm::~TSelectForm() = default;

void TSelectForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shows that come from the window system, such as restoring from minimised, neither centre the
    // window nor reload the selection.
    if (event->spontaneous()) return;
    CentreOn(*this, parentWidget());
    FormShow();
}

void TSelectForm::FormShow() {
    selection.LoadFrom(SelectionFilePath(programFolder));
    // Selects the first name, or nothing (-1) when the list is empty.
    ShowList(selection.Items().empty() ? -1 : 0);
    ComboFill();
}

bool TSelectForm::eventFilter(QObject* watched, QEvent* event) {
    // The running names may have changed since the window opened, so the list is refilled as it drops down.
    if (watched == ui->MC1) {
        const bool press = event->type() == QEvent::MouseButtonPress;
        bool dropKey = false;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // F4 and Alt+Up or Alt+Down are the keys that open a combo box's list.
            dropKey = key->key() == Qt::Key_F4 || ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) &&
                                                   (key->modifiers() & Qt::AltModifier));
        }
        if (press || dropKey) ComboFill();
    }
    // The event is not consumed, so the combo still opens, now showing the refilled names.
    return QWidget::eventFilter(watched, event);
}

void TSelectForm::ComboFill() {
    // The position is kept, not the name: after a refill the same index may hold another name.
    // Example: index 5 with only 3 names now falls back to 0.
    const int remembered = ui->MC1->currentIndex();
    ui->MC1->clear();
    for (const std::string& name : RunningProcessNames(bars)) ui->MC1->addItem(QString::fromStdString(name));
    // With no running names the combo stays empty, its currentIndex is -1, and Add does nothing.
    if (ui->MC1->count() == 0) return;
    ui->MC1->setCurrentIndex(remembered >= 0 && remembered < ui->MC1->count() ? remembered : 0);
}

void TSelectForm::MC1Click() { services.PlaySound(wave::CheckBox); }

void TSelectForm::BitBtnAddClick() {
    if (ui->MC1->currentIndex() < 0) return;
    services.PlaySound(wave::Function);
    // Add returns the name's index whether it was new or already present, so the list box
    // highlights it.
    ShowList(selection.Add(ui->MC1->currentText().toStdString()));
    emit SelectionChanged();
}

void TSelectForm::BitBtnRemoveClick() {
    services.PlaySound(wave::Function);
    // With nothing selected, currentRow is -1, so nothing is removed. The first item is then
    // selected, and SelectionChanged is still emitted.
    ShowList(selection.RemoveAt(ui->ListBox1->currentRow()));
    emit SelectionChanged();
}

void TSelectForm::BitBtnSaveCloseClick() {
    services.PlaySound(wave::Click);
    // The list stays in use for this run even when the file cannot be written; the user is told.
    if (const Status saved = selection.SaveTo(SelectionFilePath(programFolder)); !saved)
        services.ShowMessageDialog(SelectionSaveErrorText(saved.Error));
    close();
}

void TSelectForm::ShowList(int selected) {
    ui->ListBox1->clear();
    for (const std::string& name : selection.Items()) ui->ListBox1->addItem(QString::fromStdString(name));
    ui->ListBox1->setCurrentRow(selected);
}

}  // namespace korvane
