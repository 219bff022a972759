/*
 * Checks that the file properties form fills its fields from a file entry in a fake platform and
 * returns true, and that for a missing path it returns false and stays hidden.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "platform/fake/FakePlatform.h"
#include "processes/FilePropertiesForm.h"

namespace korvane {
namespace {

TEST(FilePropertiesFormTest, ShowsAFileAndRefusesOneThatIsMissing) {
    FakePlatform platform;
    FileInfo tool;
    tool.Kind = FileKind::Regular;
    tool.SizeBytes = 2048;
    tool.Owner = "ann";
    tool.Group = "staff";
    tool.Mode = 0755;
    tool.Packages = {"toolpkg"};
    platform.Files["/w/sysnative/tool"] = tool;
    // These separators make a size of 2048 read as 2,048. Only the first 11 characters of the size
    // field are compared.
    const FilePropertiesReader reader(platform, NumberSeparators{".", ","});
    TFilePropertiesForm form(reader);
    const auto field = [&form](const char* name) {
        return form.findChild<QLineEdit*>(name)->text().toStdString();
    };

    // Asked for under "system32", the file is found under the other spelling.
    ASSERT_TRUE(form.ShowFileProperties("  /w/system32/tool "));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(field("EditName"), "tool");
    EXPECT_EQ(field("EditFolder"), "/w/sysnative");
    EXPECT_EQ(field("EditSize").substr(0, 11), "2,048 bytes");
    EXPECT_EQ(field("EditOwner"), "ann:staff");
    EXPECT_EQ(field("EditPackage"), "toolpkg");

    // Hiding the form first means the visibility check below reflects only the call for the
    // missing file.
    form.hide();
    EXPECT_FALSE(form.ShowFileProperties("/w/missing"));
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace korvane
