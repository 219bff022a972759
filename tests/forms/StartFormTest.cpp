#include <gtest/gtest.h>

#include <QLabel>
#include <filesystem>

#include "app/StartForm.h"
#include "common/Utf8Path.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The splash reads its logo from the program folder, wherever the user unpacked it: a name in any
// script names the same file, and a name that is not UTF-8 at worst leaves the design text.
TEST(StartForm, FindsItsLogoUnderAProgramFolderOfAnyName) {
    struct Case {
        const char* folderName;
        bool logoReadable;
    };
    for (const Case& c :
         {Case{"Korvane", true}, Case{"Програма Ωmega ü", true}, Case{"bad\xff\xfe name", false}}) {
        SCOPED_TRACE(c.folderName);
        test::TempFolder folder;
        const fs::path program = folder / PathFromUtf8(c.folderName);
        fs::create_directories(program / "pic");
        fs::copy_file(fs::path(KORVANE_PROGRAM_FOLDER) / "pic" / "splash_logo.bmp",
                      program / "pic" / "splash_logo.bmp");

        const TStartForm splash(program);
        const auto* logo = splash.findChild<QLabel*>("ImageLogo");
        ASSERT_NE(logo, nullptr);
        if (c.logoReadable) {
            EXPECT_FALSE(logo->pixmap().isNull());
        } else {
            EXPECT_TRUE(!logo->pixmap().isNull() || !logo->text().isEmpty());
        }
    }
}

}  // namespace
}  // namespace korvane
