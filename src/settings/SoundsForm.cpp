/*
 * A sound-effects dialog whose contents are built on first show. Picking a radio button copies its
 * caption into a label, and the test button plays the file the label names. The open button opens
 * the wave folder with the desktop, and OK closes the dialog. It holds references to the sound
 * player and the window services, which must outlive it, and a wave folder path fixed at
 * construction.
 */
#include "settings/SoundsForm.h"

#include <QButtonGroup>
#include <QStyle>

#include "common/Utf8Path.h"
#include "ui/CommonTexts.h"
#include "ui/FormColours.h"
#include "ui/PlainStyleSheets.h"
#include "ui/SoundEffects.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowServices.h"
#include "ui_SoundsForm.h"

namespace korvane {

// The flags give a title bar with a system menu and a close button, and no minimise or maximise
// button.
TSoundsForm::TSoundsForm(SoundEffects& sounds, WindowServices& services,
                         const std::filesystem::path& programFolder, QWidget* parent)
    : BuiltOnShow(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TSoundsForm>()),
      sounds(sounds),
      services(services),
      waveFolder(programFolder / WaveFolderName) {}

void TSoundsForm::BuildContents() {
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    // Fixing the size right after setupUi locks the dialog at the size the form laid out.
    setFixedSize(size());
    PaintCream(*this);
    ui->BitBtnTest->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ui->BitBtnOpen->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    ui->BitBtnOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));

    // The connections are made here rather than in the constructor, because the widgets exist only
    // after setupUi.
    connect(ui->RadioGroupSounds, &QButtonGroup::buttonClicked, this, &TSoundsForm::RBClick);
    connect(ui->BitBtnTest, &QPushButton::clicked, this, &TSoundsForm::BitBtnTestClick);
    connect(ui->BitBtnOpen, &QPushButton::clicked, this, &TSoundsForm::BitBtnOpenClick);
    connect(ui->BitBtnOK, &QPushButton::clicked, this, &TSoundsForm::BitBtnOKClick);
}

TSoundsForm::~TSoundsForm() = default;

void TSoundsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog is centred on the main window at every showing, after the base class has shown
    // it.
    CentreOn(*this, services.MainWindow());
}

// The radio buttons' captions are the file names, so the label always names a file to play.
void TSoundsForm::RBClick(QAbstractButton* radio) { ui->LabelSel->setText(radio->text()); }

// Before any radio button is clicked, this plays whatever text the form gave the label.
void TSoundsForm::BitBtnTestClick() { sounds.PlaySoundFileForced(ui->LabelSel->text().toStdString()); }

void TSoundsForm::BitBtnOpenClick() {
    services.PlaySound(wave::Click);
    // ShellOpen fails for a missing folder, which then gets the shared folder error message after
    // the click sound.
    if (!services.ShellOpen(Utf8FromPath(waveFolder))) services.ShowMessageDialog(FolderOpenErrorText);
}

void TSoundsForm::BitBtnOKClick() {
    services.PlaySound(wave::Click);
    accept();
}

}  // namespace korvane
