#include "app/StartForm.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QShowEvent>
#include <QThread>
#include <algorithm>

#include "Version.h"
#include "common/Utf8Path.h"
#include "ui/FormColours.h"
#include "ui/PlainStyleSheets.h"
#include "ui/WindowPlacement.h"
#include "ui_StartForm.h"

namespace korvane {

TStartForm::TStartForm(const std::filesystem::path& programFolder, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), ui(std::make_unique<Ui::TStartForm>()) {
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    setFixedSize(size());
    PaintCream(*this);
    SetBarColour(*ui->PBar, colours::BarGreen);

    // Without the picture the label keeps its design text, the program's name.
    const std::filesystem::path logoPath = programFolder / "pic" / "splash_logo.bmp";
    // Through UTF-8, which names the file on every system; a folder name with no UTF-16 form does not
    // throw there, it only leaves the picture unread. Read as an image, since a pixmap read from a
    // file stays in Qt's pixmap cache for the whole run, long after the splash is gone.
    const QImage logo(QString::fromStdString(Utf8FromPath(logoPath)));
    if (!logo.isNull()) {
        ui->ImageLogo->setPixmap(QPixmap::fromImage(logo));
    }

    CentreOn(*this, nullptr);
}

TStartForm::~TStartForm() = default;

void TStartForm::SetStepCount(int stepCount) {
    ui->PBar->setRange(0, std::max(stepCount, 0));
    ui->PBar->setValue(0);
}

void TStartForm::StepIt() {
    ui->PBar->setValue(std::min(ui->PBar->value() + 1, ui->PBar->maximum()));
    repaint();
    QCoreApplication::processEvents();
}

void TStartForm::showEvent(QShowEvent* event) {
    ui->LabelVer->setText(QStringLiteral("v") + QString::fromLatin1(VersionText));
    QWidget::showEvent(event);
}

void TStartForm::Step(int pauseMs) {
    StepIt();
    QThread::msleep(pauseMs);
}

}  // namespace korvane
