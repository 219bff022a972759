/*
 * Tests the mailer's rules that need no server: splitting a recipient string into valid and
 * malformed addresses, choosing an SMTP endpoint from the settings, and encoding body lines and
 * header text. The endpoint table shows port index 0, 1 and 2 giving ports 25, 465 and 587, with
 * any other index giving 25. Port 465 means implicit TLS even when UseTls is off, and a password
 * goes in clear only to a loopback host. SSL method indices 1 and 3 fall back to modern TLS with a
 * note.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mailer/MailMessage.h"
#include "mailer/Recipients.h"
#include "mailer/SmtpEndpoint.h"

namespace korvane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(Recipients, AreSplitAtCommasAndSemicolonsAndMalformedOnesSetApart) {
    const auto list =
        SplitRecipients(" a@x.org ,b.c@mail.example.com;;bad; d@e ; @x.org, e@x..org ,f g@x.org");
    EXPECT_THAT(list.Valid, ElementsAre("a@x.org", "b.c@mail.example.com", "d@e"));
    EXPECT_THAT(list.Malformed, ElementsAre("bad", "@x.org", "e@x..org", "f g@x.org"));
    // Only whitespace yields no valid address at all.
    EXPECT_THAT(SplitRecipients("  ").Valid, IsEmpty());
    EXPECT_FALSE(IsMailboxAddress("Korvane"));
    EXPECT_FALSE(IsMailboxAddress("a@b@c"));
    EXPECT_FALSE(IsMailboxAddress("<a@b.c>"));
}

struct EndpointCase {
    const char* name;
    const char* host;
    int portIndex;
    bool useTls;
    // Index into the SSL method list; the table gives the fallback note for 1 and 3 only.
    int sslMethod;
    int port;
    bool implicitTls, startTls, credentials;
    std::vector<std::string> notes;
};

void PrintTo(const EndpointCase& c, std::ostream* os) { *os << c.name; }

class Endpoints : public ::testing::TestWithParam<EndpointCase> {};

TEST_P(Endpoints, FollowThePortAndTlsChoiceSafely) {
    const EndpointCase& c = GetParam();
    MailSettings settings;
    settings.Server = c.host;
    settings.Sender = "me@example.com";
    settings.PortIndex = c.portIndex;
    settings.UseTls = c.useTls;
    settings.SslMethodIndex = c.sslMethod;
    // A password is always supplied, so SendCredentials false can only come from the encryption
    // rule.
    const EndpointChoice choice = ChooseEndpoint(settings, "pw");
    EXPECT_EQ(choice.Endpoint.Port, c.port);
    EXPECT_EQ(choice.Endpoint.ImplicitTls, c.implicitTls);
    EXPECT_EQ(choice.Endpoint.RequireStartTls, c.startTls);
    EXPECT_EQ(choice.Endpoint.SendCredentials, c.credentials);
    EXPECT_EQ(choice.Endpoint.User, "me@example.com");
    // The connect and reply waits are 15 and 30 seconds in every row of the table.
    EXPECT_EQ(choice.Endpoint.Waits.ConnectSeconds, 15);
    EXPECT_EQ(choice.Endpoint.Waits.ReplySeconds, 30);
    EXPECT_EQ(choice.Notes, c.notes);
}

const std::string NoPassword = "Password not sent: the connection to smtp.example.com is not encrypted";
const std::string NoSsl = "SSL 2.0 and 3.0 are no longer available: sending with TLS 1.2 or newer";

INSTANTIATE_TEST_SUITE_P(
    Table, Endpoints,
    ::testing::Values(
        EndpointCase{"starttls587", "smtp.example.com", 2, true, 0, 587, false, true, true, {}},
        EndpointCase{"starttls25", "smtp.example.com", 0, true, 2, 25, false, true, true, {}},
        EndpointCase{"implicit465", "smtp.example.com", 1, true, 0, 465, true, false, true, {}},
        EndpointCase{"implicit465WithoutUseTls", "smtp.example.com", 1, false, 0, 465, true, false, true, {}},
        EndpointCase{"plainRemoteKeepsThePassword",
                     "smtp.example.com",
                     0,
                     false,
                     0,
                     25,
                     false,
                     false,
                     false,
                     {NoPassword}},
        EndpointCase{"plainLoopback", "127.0.0.1", 2, false, 0, 587, false, false, true, {}},
        EndpointCase{"plainLocalhost", "LocalHost", 0, false, 0, 25, false, false, true, {}},
        EndpointCase{"plainIpv6Loopback", "::1", 0, false, 0, 25, false, false, true, {}},
        EndpointCase{"sslv2", "smtp.example.com", 2, true, 1, 587, false, true, true, {NoSsl}},
        EndpointCase{"sslv3", "smtp.example.com", 1, false, 3, 465, true, false, true, {NoSsl}},
        EndpointCase{"unknownPortIndex", "smtp.example.com", 7, true, 0, 25, false, true, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MailText, QuotedPrintableKeepsLongLinesDotsAndUtf8Intact) {
    const std::string long_line(200, 'x');
    // Each input line comes out ending in CRLF; the checks look for each encoded line inside the
    // output.
    const std::string qp = QuotedPrintable({".leading dot", "trailing blank ", "=", "árvíztűrő", long_line});
    // A leading dot passes through unchanged.
    EXPECT_NE(qp.find(".leading dot\r\n"), std::string::npos);
    // A trailing blank becomes =20, so a transport that strips line-end blanks cannot change the
    // line.
    EXPECT_NE(qp.find("trailing blank=20\r\n"), std::string::npos);
    // "=" becomes =3D because "=" starts every escape in this encoding.
    EXPECT_NE(qp.find("=3D\r\n"), std::string::npos);
    // Non-ASCII text is escaped as its UTF-8 bytes: "á" is C3 A1 and "ű" is C5 B1.
    EXPECT_NE(qp.find("=C3=A1rv=C3=ADzt=C5=B1r=C5=91\r\n"), std::string::npos);
    // Walks every CRLF-ended line; the 200-character line must have been soft-broken to pass the
    // 76 limit.
    std::size_t start = 0;
    while (start < qp.size()) {
        const std::size_t end = qp.find("\r\n", start);
        EXPECT_LE(end - start, 76u);
        start = end + 2;
    }
    EXPECT_EQ(HeaderText("Korvane"), "Korvane");
    // ASCII stays bare, while other text becomes a Base64 encoded word: "Ár" is the UTF-8 bytes C3
    // 81 72, which encode to "w4Fy".
    EXPECT_EQ(HeaderText("Ár"), "=?UTF-8?B?w4Fy?=");
}

}  // namespace
}  // namespace korvane
