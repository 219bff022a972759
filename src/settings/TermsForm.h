#pragma once

#include <QDialog>
#include <filesystem>
#include <memory>

#include "ui/BuiltOnShow.h"

namespace Ui {
class TTermsForm;
}

namespace korvane {

struct Settings;

// The end-user terms, read from Licence.txt in the program folder, with accept and decline.
class TTermsForm : public BuiltOnShow<QDialog> {
    Q_OBJECT

public:
    TTermsForm(Settings& options, const std::filesystem::path& programFolder, QWidget* parent = nullptr);
    ~TTermsForm() override;

protected:
    void BuildContents() override;
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TTermsForm> ui;
    Settings& options;
    std::filesystem::path programFolder;
};

}  // namespace korvane
