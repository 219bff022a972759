/*
 * Fills the about window when it is built: version, home page, data folder line and link pictures,
 * with the window fixed at its designed size. The home page label and three pictures are watched
 * by the event filter, which opens their pages on a left-button release through the window
 * services. The buttons open the read-me, run the terms window given by SetTermsWindow, or close
 * the window.
 */
#include "ui/ThxForm.h"

#include <QMouseEvent>

#include "Version.h"
#include "common/Utf8Path.h"
#include "ui/CommonTexts.h"
#include "ui/ElidedText.h"
#include "ui/FormColours.h"
#include "ui/HintText.h"
#include "ui/PlainStyleSheets.h"
#include "ui/ProductPages.h"
#include "ui/SoundEffects.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowServices.h"
#include "ui_ThxForm.h"

namespace korvane {

TThxForm::TThxForm(WindowServices& services, const ProgramFolders& folders, QWidget* parent)
    : BuiltOnShow(parent,
                  Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TThxForm>()),
      services(services),
      folders(folders),
      pictures(folders.Program / "pic") {}

void TThxForm::BuildContents() {
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    // Fixing the size after setupUi keeps the window at the size its form file gives it.
    setFixedSize(size());
    PaintCream(*this);
    ui->LabelVer->setText(QStringLiteral("v") + VersionText);
    ui->LabelWeb->setText(ProductPages::Home);
    // The line may be cut to fit the label, so the hint carries the full data folder path.
    SetElidedText(*ui->LabelData, QString::fromStdString(DataFolderLine(folders)));
    ui->LabelData->setToolTip(HintText(Utf8FromPath(folders.Data)));
    ShowPicture(*ui->ImageBanner, pictures.Get("about_banner.bmp"));
    ShowPicture(*ui->ImageTwitter, pictures.Get("web_twitter.bmp"));
    ShowPicture(*ui->ImageInstagram, pictures.Get("web_instagram.bmp"));
    ShowPicture(*ui->ImageFacebook, pictures.Get("web_facebook.bmp"));
    for (QWidget* link : {ui->LabelWeb, ui->ImageTwitter, ui->ImageInstagram, ui->ImageFacebook}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    connect(ui->BitBtnReadme, &QPushButton::clicked, this, &TThxForm::BitBtnReadmeClick);
    connect(ui->BitBtnLicence, &QPushButton::clicked, this, &TThxForm::BitBtnLicenceClick);
    connect(ui->BitBtnOK, &QPushButton::clicked, this, &TThxForm::BitBtnOKClick);
}

TThxForm::~TThxForm() = default;

void TThxForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs on every showing and centres on the primary monitor, since no owner is passed.
    CentreOn(*this, nullptr);
}

bool TThxForm::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release opens a page; every other event goes to the base filter.
    if (event->type() != QEvent::MouseButtonRelease ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QDialog::eventFilter(watched, event);
    if (watched == ui->LabelWeb) OpenPage(ProductPages::Home, false);
    if (watched == ui->ImageTwitter) OpenPage(ProductPages::Twitter, true);
    if (watched == ui->ImageInstagram) OpenPage(ProductPages::Instagram, true);
    if (watched == ui->ImageFacebook) OpenPage(ProductPages::Facebook, true);
    // The filter is installed only on the four link widgets, so returning true swallows their
    // left-button releases.
    return true;
}

void TThxForm::OpenPage(const char* page, bool withClick) {
    // The pictures click when opened; the home page label opens silently.
    if (withClick) services.PlaySound(wave::Click);
    if (!services.ShellOpen(page)) services.ShowStandardMessage(WebpageOpenErrorText);
}

void TThxForm::BitBtnReadmeClick() {
    services.PlaySound(wave::Click);
    if (!services.ShellOpen(Utf8FromPath(folders.Program / "Readme.txt")))
        services.ShowStandardMessage(FileOpenErrorText);
}

void TThxForm::BitBtnLicenceClick() {
    services.PlaySound(wave::Click);
    // Without a terms window set, the button only clicks.
    if (termsWindow) termsWindow->exec();
}

void TThxForm::BitBtnOKClick() {
    services.PlaySound(wave::Click);
    accept();
}

}  // namespace korvane
