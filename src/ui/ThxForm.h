#pragma once

#include <QDialog>
#include <filesystem>
#include <memory>

#include "common/ProgramFolders.h"
#include "ui/BuiltOnShow.h"
#include "ui/Pictures.h"

namespace Ui {
class TThxForm;
}

namespace korvane {

class WindowServices;

// The about window: version, the product's pages, the read-me, the terms and the antivirus
// products the program works with, and where this run keeps its data.
class TThxForm : public BuiltOnShow<QDialog> {
    Q_OBJECT

public:
    TThxForm(WindowServices& services, const ProgramFolders& folders, QWidget* parent = nullptr);
    ~TThxForm() override;

    // The end-user terms window, created after this one.
    void SetTermsWindow(QDialog* terms) { termsWindow = terms; }

protected:
    void BuildContents() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OpenPage(const char* page, bool withClick);
    void BitBtnReadmeClick();
    void BitBtnLicenceClick();
    void BitBtnOKClick();

    std::unique_ptr<Ui::TThxForm> ui;
    WindowServices& services;
    ProgramFolders folders;
    TPictureCache pictures;
    QDialog* termsWindow = nullptr;
};

}  // namespace korvane
