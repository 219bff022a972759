#include <gtest/gtest.h>
#include <unistd.h>

#include <QLineEdit>
#include <filesystem>
#include <fstream>

#include "processes/FilePropertiesForm.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

TEST(FilePropertiesFormTest, ShowsAFileAndRefusesOneThatIsMissing) {
    const test::TempFolder folder{"sysnative"};
    std::ofstream(folder / "sysnative" / "tool", std::ios::binary) << std::string(2048, 'x');
    const fs::path dpkg = folder / "dpkg";
    fs::create_directories(dpkg);
    std::ofstream(dpkg / "toolpkg:amd64.list") << (folder / "sysnative" / "tool").string() << "\n";

    TFilePropertiesForm form(NumberSeparators{".", ","}, nullptr, dpkg);
    const auto field = [&form](const char* name) {
        return form.findChild<QLineEdit*>(name)->text().toStdString();
    };

    // Asked for under "system32", the file is found under the other spelling.
    ASSERT_TRUE(form.ShowFileProperties("  " + (folder / "system32" / "tool").string() + " "));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(field("EditName"), "tool");
    EXPECT_EQ(field("EditFolder"), (folder / "sysnative").string());
    EXPECT_EQ(field("EditSize").substr(0, 11), "2,048 bytes");
    EXPECT_EQ(field("EditPackage"), "toolpkg");

    form.hide();
    EXPECT_FALSE(form.ShowFileProperties((folder / "missing").string()));
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace korvane
