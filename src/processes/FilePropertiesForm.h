#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "common/PictureFormat.h"
#include "processes/FileProperties.h"
#include "ui/BuiltOnShow.h"

namespace Ui {
class TFilePropertiesForm;
}

namespace korvane {

// Korvane's own properties window of a file: what the system's properties sheet shows elsewhere.
// Not modal: it stays open beside the list it was opened from.
class TFilePropertiesForm : public BuiltOnShow<QWidget> {
    Q_OBJECT

public:
    explicit TFilePropertiesForm(const FilePropertiesReader& reader, QWidget* parent = nullptr);
    ~TFilePropertiesForm() override;

    // Shows the properties of the file the path text names; false, with nothing shown, when the
    // file cannot be examined.
    bool ShowFileProperties(const std::string& path);

protected:
    void BuildContents() override;

private:
    std::unique_ptr<Ui::TFilePropertiesForm> ui;
    const FilePropertiesReader& reader;
};

}  // namespace korvane
