/*
 * Tests the rules applied when a field is left. A threshold text below its minimum is replaced, a
 * blank image name is replaced with a message, and the Gmail defaults set the mail server fields
 * while leaving the recipient.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "settings/SettingsRules.h"

namespace korvane {
namespace {

struct ThresholdCase {
    const char* Text;
    int Minimum;
    const char* Replacement;
    const char* Expected;
};

TEST(SettingsRules, ThresholdFieldsOnLeaving) {
    // The minimum is inclusive: with minimum 20, "19" becomes "90" and "20" stays. An empty text
    // is kept as it is, and "999" stays, so no upper bound applies here.
    const ThresholdCase cases[] = {
        {"19", 20, "90", "90"},   {"20", 20, "90", "20"},  {"9", 10, "100", "100"}, {"10", 10, "100", "10"},
        {"5", 10, "10", "10"},    {"", 20, "90", ""},      {"0", 20, "90", "90"},   {"999", 10, "100", "999"},
    };
    for (const ThresholdCase& c : cases) {
        EXPECT_EQ(ThresholdOnLeave(c.Text, c.Minimum, c.Replacement), c.Expected) << c.Text << " min " << c.Minimum;
    }
}

TEST(SettingsRules, ABlankImageNameIsReplacedAndTold) {
    // Spaces alone count as blank. A real name is trimmed, and " bash " becomes "bash" with no
    // message.
    EXPECT_EQ(UserSelectedNameOnLeave("  ").Name, "Imagename.exe");
    EXPECT_EQ(UserSelectedNameOnLeave("").Message, "Image name cannot be blank!");
    const ImageNameOnLeave name = UserSelectedNameOnLeave(" bash ");
    EXPECT_EQ(name.Name, "bash");
    EXPECT_EQ(name.Message, "");
}

TEST(SettingsRules, GmailDefaultsLeaveTheRecipient) {
    Settings settings;
    settings.MCPortSelect = 0;
    settings.CheckBoxTLS = false;
    settings.MCSSLMethod = 3;
    // Starting from port index 0, TLS off and SSL index 3, the defaults set the server, port index
    // 2, SSL index 0 and TLS on.
    ApplyGmailDefaults(settings);
    EXPECT_EQ(settings.ModEditSMTP, "smtp.gmail.com");
    EXPECT_EQ(settings.MCPortSelect, 2);
    EXPECT_EQ(settings.MCSSLMethod, 0);
    EXPECT_TRUE(settings.CheckBoxTLS);
    EXPECT_EQ(settings.ModEditRecipient, Settings{}.ModEditRecipient);
}

}  // namespace
}  // namespace korvane
