/*
 * A window that fills its read-only fields from FilePropertiesReader::ReadNative and brings itself
 * to the front; its widgets come from the generated form set up in BuildContents, and the Close
 * button only closes the window.
 */
#include "processes/FilePropertiesForm.h"

#include "ui/FormColours.h"
#include "ui/PlainStyleSheets.h"
#include "ui_FilePropertiesForm.h"

namespace korvane {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TFilePropertiesForm::TFilePropertiesForm(const FilePropertiesReader& reader, QWidget* parent)
    : BuiltOnShow(parent, Qt::Window), ui(std::make_unique<Ui::TFilePropertiesForm>()), reader(reader) {}

void TFilePropertiesForm::BuildContents() {
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    PaintCream(*this);
    connect(ui->BitBtnClose, &QPushButton::clicked, this, [this] { close(); });
}

TFilePropertiesForm::~TFilePropertiesForm() = default;

bool TFilePropertiesForm::ShowFileProperties(const std::string& path) {
    // The read comes before EnsureBuilt, so a file that cannot be examined returns false before
    // the window is built or shown.
    const auto properties = reader.ReadNative(path);
    if (!properties) return false;
    EnsureBuilt();
    ui->EditName->setText(Q(properties->Name));
    ui->EditFolder->setText(Q(properties->Folder));
    ui->EditType->setText(Q(properties->Type));
    ui->EditSize->setText(Q(properties->Size));
    ui->EditOwner->setText(Q(properties->Owner));
    ui->EditPermissions->setText(Q(properties->Permissions));
    ui->EditModified->setText(Q(properties->Modified));
    ui->EditAccessed->setText(Q(properties->Accessed));
    ui->EditPackage->setText(Q(properties->Package));
    // Long paths would otherwise show their end, the least telling part.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->setCursorPosition(0);
    // showNormal restores a minimised window, and raise with activateWindow bring an already open
    // one to the front.
    showNormal();
    raise();
    activateWindow();
    return true;
}

}  // namespace korvane
