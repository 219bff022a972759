/*
 * Builds the antivirus information window when it is first shown and fills its labels from a
 * TAntivirInfo and the settings file path, each text elided to fit its label. The window stays on
 * top, keeps the size the form file gave it, and is centred on the main window each time it is
 * shown; OK clicks and closes it.
 */
#include "antivirus/AntivirInfoForm.h"

#include "common/Utf8Path.h"
#include "ui/ElidedText.h"
#include "ui/HintText.h"
#include "ui/PlainStyleSheets.h"
#include "ui/SoundEffects.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowServices.h"
#include "ui_AntivirInfoForm.h"

namespace korvane {

TAntivirInfoForm::TAntivirInfoForm(WindowServices& services, QWidget* parent)
    : BuiltOnShow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::WindowStaysOnTopHint),
      services(services),
      ui(std::make_unique<Ui::TAntivirInfoForm>()) {}

void TAntivirInfoForm::BuildContents() {
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    // Must follow setupUi, since the size comes from the form; long texts are elided instead of
    // widening the window.
    setFixedSize(size());
    connect(ui->BitBtnOk, &QPushButton::clicked, this, [this] { BitBtnOkClick(); });
}

TAntivirInfoForm::~TAntivirInfoForm() = default;

void TAntivirInfoForm::ShowInfo(const TAntivirInfo& info, const std::filesystem::path& settingsFile) {
    // The labels filled below exist only after BuildContents has run, so the first call builds
    // them here.
    EnsureBuilt();
    const std::pair<QLabel*, std::string> values[] = {
        {ui->LabelName, info.FullName},       {ui->LabelFolder, info.Folder},
        {ui->LabelProg, info.Program},        {ui->LabelMem, info.MemScanParams},
        {ui->LabelFile, info.FileScanParams}, {ui->LabelSet, Utf8FromPath(settingsFile)},
    };
    for (const auto& [label, text] : values) SetElidedText(*label, QString::fromStdString(text));
    CentreOn(*this, services.MainWindow());
    show();
    raise();
}

void TAntivirInfoForm::BitBtnOkClick() {
    services.PlaySound(wave::Click);
    close();
}

}  // namespace korvane
