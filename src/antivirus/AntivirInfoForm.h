#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>

#include "antivirus/AntivirInfo.h"
#include "ui/BuiltOnShow.h"

namespace Ui {
class TAntivirInfoForm;
}

namespace korvane {

class WindowServices;

// What the program knows of the detected antivirus product and its scanner command lines.
class TAntivirInfoForm : public BuiltOnShow<QWidget> {
    Q_OBJECT

public:
    explicit TAntivirInfoForm(WindowServices& services, QWidget* parent = nullptr);
    ~TAntivirInfoForm() override;

    // Fills the labels with the product and the antivir.ini in effect, and shows the
    // window centred on the main window.
    void ShowInfo(const TAntivirInfo& info, const std::filesystem::path& settingsFile);
    void BitBtnOkClick();

protected:
    void BuildContents() override;

private:
    WindowServices& services;
    std::unique_ptr<Ui::TAntivirInfoForm> ui;
};

}  // namespace korvane
