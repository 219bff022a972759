/*
 * Shows the end-user terms and records the answer in the shared settings. Accept sets
 * TermsAccepted and closes with accept; decline clears it and rejects. The caller can therefore
 * read either the dialog's result or the setting. The terms text is reloaded from the program
 * folder at every showing.
 */
#include "settings/TermsForm.h"

#include <QFile>

#include "common/Utf8Path.h"
#include "settings/Settings.h"
#include "ui/FormColours.h"
#include "ui/PlainStyleSheets.h"
#include "ui_TermsForm.h"

namespace korvane {

TTermsForm::TTermsForm(Settings& options, const std::filesystem::path& programFolder, QWidget* parent)
    : BuiltOnShow(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TTermsForm>()),
      options(options),
      programFolder(programFolder) {}

void TTermsForm::BuildContents() {
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    setFixedSize(size());
    PaintCream(*this);
    // The connection is tied to the dialog as context object, so the lambda cannot run after the
    // dialog is gone.
    connect(ui->BitBtnAccept, &QPushButton::clicked, this, [this] {
        this->options.TermsAccepted = true;
        accept();
    });
    // Closing with the title bar's button runs neither lambda, so TermsAccepted keeps its earlier
    // value.
    connect(ui->BitBtnDecline, &QPushButton::clicked, this, [this] {
        this->options.TermsAccepted = false;
        reject();
    });
}

TTermsForm::~TTermsForm() = default;

void TTermsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The file is read as UTF-8. A missing or unreadable file shows the notice text in place of
    // the terms.
    QFile file(QString::fromStdString(Utf8FromPath(programFolder / "Licence.txt")));
    ui->MemoTerms->setPlainText(
        file.open(QIODevice::ReadOnly)
            ? QString::fromUtf8(file.readAll())
            : QStringLiteral("The end-user terms (Licence.txt) are missing from the program folder."));
}

}  // namespace korvane
