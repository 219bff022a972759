/*
 * Runs Tavrel's whole send against an SMTP server child process on loopback, through the libcurl
 * transport. The fixture writes the report body to tmp/email.txt, and Run starts a TavrelRun with
 * short waits and records whether it succeeded. Each test then compares what the server recorded
 * (envelope and header summary, body, login) and what the host logged. Success moves email.txt to
 * email_sav.txt. A fault keeps email.txt, logs an error line and writes the same log to
 * tmp/EmailLog.txt.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "common/TextFile.h"
#include "mailer/CurlSmtpTransport.h"
#include "mailer/RecordingTavrelHost.h"
#include "mailer/SmtpTestServer.h"
#include "mailer/TavrelRun.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"

namespace korvane {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::StartsWith;
namespace fs = std::filesystem;

// Tavrel's whole send against a real SMTP server on loopback, through libcurl.
struct ExchangeFixture : ::testing::Test {
    // EXPECT rather than ASSERT because a constructor cannot use a fatal assertion; every test
    // starts with this body on disk.
    ExchangeFixture() { EXPECT_TRUE(WriteLinesCrlf(folder / "tmp/email.txt", body)); }
    void Run(const test::SmtpTestServer* server, int port) {
        TavrelOptions options;
        options.PortOverride = port;
        // Passes the server's own certificate authority so TLS can be verified. A null server, for
        // the nothing-listening case, leaves it unset.
        if (server) options.CaFile = server->CaFile();
        // Short bounds, so that a silent or stalled server ends its case in seconds.
        options.Waits = {.ConnectSeconds = 3, .ReplySeconds = 5, .StalledSeconds = 2};
        // Start and then SendReport, in that order; Succeeded is read only after the send has
        // ended.
        TavrelRun run(folder.Path(), host, sources, transport, clock, options);
        run.Start();
        run.SendReport();
        succeeded = run.Succeeded();
    }
    void WriteTopList(std::size_t bytes) {
        // The file name carries the fixed clock's date 2024-03-15, so the run attaches it as the
        // day's TopList.
        ASSERT_TRUE(WriteFileAtomic(folder / "csv/TopList_20240315.csv", std::string(bytes, 'T')));
    }

    // The lines test the wire format: dot-leading lines and a lone "." would end the data early
    // unless they are escaped, the 3000-character line exceeds the SMTP line limit, and the UTF-8
    // text must arrive byte for byte. The body check expects all of them back exactly, each ending
    // in CRLF.
    const std::vector<std::string> body{"[host] This is an Auto generated report of Korvane application.",
                                        ".a line that starts with a dot",
                                        ".",
                                        std::string(3000, 'L'),
                                        "Non-ASCII: árvíztűrő tükörfúrógép",
                                        "last line"};
    test::TempFolder folder{"tmp", "csv"};
    test::RecordingTavrelHost host;
    // Two recipients and a loopback server; the envelope check expects both recipients, without
    // the blank.
    test::FixedMailSources sources{"boss@example.com, second@example.org", "127.0.0.1"};
    CurlSmtpTransport transport;
    FixedClock clock;  // 2024-03-15
    bool succeeded = false;
};

struct TlsCase {
    const char* mode;
    int portIndex;
};

class ExchangeOverTls : public ExchangeFixture, public ::testing::WithParamInterface<TlsCase> {};

TEST_P(ExchangeOverTls, DeliversSubjectBodyAttachmentsAndLogsInWithTheStoredPassword) {
    // 5000 bytes, which the server reports as the attachment's size.
    ASSERT_TRUE(WriteFileAtomic(folder / "tmp/korvane_graph.jpg", std::string(5000, '\xFF')));
    // "Time;Name\r\n" is 11 bytes, hence "TopList_20240315.csv 11" below.
    ASSERT_TRUE(WriteFileAtomic(folder / "csv/TopList_20240315.csv", "Time;Name\r\n"));
    sources.settings->GraphAttach = true;
    // 2 selects STARTTLS on a plain connection and 1 implicit TLS, matching the server mode of
    // each case.
    sources.settings->PortIndex = GetParam().portIndex;
    test::SmtpTestServer server(GetParam().mode, "secret");
    Run(&server, server.Port());

    EXPECT_THAT(test::LogTexts(host.log), Contains("Sending finished succesfully!"));
    EXPECT_TRUE(succeeded);
    const std::string summary = server.Summary();
    EXPECT_THAT(summary, HasSubstr("envelope-from: monitor@example.com\n"));
    EXPECT_THAT(summary, HasSubstr("envelope-to: boss@example.com,second@example.org\n"));
    EXPECT_THAT(summary, HasSubstr("subject: Korvane Automatic Warning\n"));
    EXPECT_THAT(summary, HasSubstr("from: Korvane <monitor@example.com>\n"));
    EXPECT_THAT(summary, HasSubstr("organization: Orvik\n"));
    EXPECT_THAT(summary, HasSubstr("content-type: multipart/mixed"));
    EXPECT_THAT(summary, HasSubstr("attachment: korvane_graph.jpg 5000\n"));
    EXPECT_THAT(summary, HasSubstr("attachment: TopList_20240315.csv 11\n"));
    // A date header of the form "Fri, 15 Mar 2024 ", checked by shape only.
    EXPECT_THAT(summary, ::testing::ContainsRegex("date: [A-Z][a-z][a-z], [0-9]+ [A-Z][a-z][a-z] [0-9]{4} "));
    EXPECT_THAT(summary, ::testing::ContainsRegex("message-id: <[^ ]+@example.com>"));
    std::string expectedBody;
    for (const auto& line : body) expectedBody += line + "\r\n";
    EXPECT_EQ(server.Body(), expectedBody);
    // The login carries the password from FixedMailSources, "secret".
    EXPECT_EQ(server.Auth(), "LOGIN monitor@example.com secret\n");
    // On success the report is moved aside rather than left for another send.
    EXPECT_FALSE(fs::exists(folder / "tmp/email.txt"));
    EXPECT_TRUE(fs::exists(folder / "tmp/email_sav.txt"));
}

INSTANTIATE_TEST_SUITE_P(Modes, ExchangeOverTls,
                         ::testing::Values(TlsCase{"starttls", 2}, TlsCase{"implicit", 1}),
                         [](const auto& info) { return std::string(info.param.mode); });

TEST_F(ExchangeFixture, WithoutAttachmentsAPlainTextMessageGoesOutAndLoopbackMayTakeThePasswordInClear) {
    // A plain connection, allowed to carry the password only because the server is on loopback.
    sources.settings->UseTls = false;
    test::SmtpTestServer server("plain", "secret");
    Run(&server, server.Port());
    EXPECT_THAT(test::LogTexts(host.log), Contains("Sending finished succesfully!"));
    // With no graph and no TopList there is nothing to attach, so the message is not multipart.
    EXPECT_THAT(server.Summary(), HasSubstr("content-type: text/plain; charset=\"UTF-8\""));
    EXPECT_THAT(server.Body(), HasSubstr("árvíztűrő tükörfúrógép\r\n"));
    EXPECT_EQ(server.Auth(), "LOGIN monitor@example.com secret\n");
}

TEST_F(ExchangeFixture, ASlowServerThatKeepsTakingTheMessageGetsItWholeHoweverLongItTakes) {
    // Longer than the stall bound in all, never without progress for that long.
    sources.settings->UseTls = false;
    // 2 MiB, that is 2097152 bytes, large enough that the slow server takes longer than the
    // 2-second stall bound in all.
    WriteTopList(2 * 1024 * 1024);
    test::SmtpTestServer server("slow-data", "secret");
    Run(&server, server.Port());
    EXPECT_TRUE(succeeded);
    EXPECT_THAT(server.Summary(), HasSubstr("attachment: TopList_20240315.csv 2097152\n"));
}

struct FaultCase {
    const char* name;
    const char* mode;  // nullptr: nothing listens
    const char* serverPassword;
    int portIndex;
    bool useTls;
    std::size_t attachmentBytes;  // a TopList of this size; 0 for none
    const char* error;            // what the error line names
    bool connected;               // the server answered, so the failure is a send error
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class ExchangeFaults : public ExchangeFixture, public ::testing::WithParamInterface<FaultCase> {};

// Each fault ends the run with an error line, the failure path and the report kept; the waits are
// bounded (a silent server ends with the connection bound, a stalled one with the stall bound).
// Only a server that never answered is a connection error.
TEST_P(ExchangeFaults, EndWithAnErrorAndKeepTheReport) {
    const FaultCase& c = GetParam();
    sources.settings->PortIndex = c.portIndex;
    sources.settings->UseTls = c.useTls;
    if (c.attachmentBytes > 0) WriteTopList(c.attachmentBytes);
    std::unique_ptr<test::SmtpTestServer> server;
    if (c.mode) server = std::make_unique<test::SmtpTestServer>(c.mode, c.serverPassword);
    // With no server, UnusedPort gives a loopback port that nothing listens on, so the connection
    // is refused.
    Run(server.get(), server ? server->Port() : test::UnusedPort());

    const auto texts = test::LogTexts(host.log);
    EXPECT_THAT(texts, Contains(AllOf(StartsWith("Error: "), HasSubstr(c.error))));
    EXPECT_THAT(texts, IsSupersetOf({"Email sending failed! Please see the logfile."}));
    // The connection error line appears exactly once when the server never answered, and never
    // when it did.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Server connection error!"), c.connected ? 0 : 1);
    EXPECT_FALSE(succeeded);
    EXPECT_TRUE(fs::exists(folder / "tmp/email.txt"));
    EXPECT_FALSE(fs::exists(folder / "tmp/email_sav.txt"));
    // The log file on disk holds the same lines the window was shown.
    EXPECT_EQ(*ReadLines(folder / "tmp/EmailLog.txt"), host.log);
    if (server) {
        // The server recorded no accepted message in any fault case.
        EXPECT_THAT(server->Summary(), ::testing::IsEmpty());
    }
}

// 20 MiB, so the stalling server stops reading while the data is still being sent.
constexpr std::size_t TwentyMegabytes = 20 * 1024 * 1024;

INSTANTIATE_TEST_SUITE_P(
    Matrix, ExchangeFaults,
    ::testing::Values(
        FaultCase{"NothingListening", nullptr, "", 2, true, 0, "Couldn't connect", false},
        FaultCase{"NeverGreets", "silent", "", 2, true, 0, "timed out after", false},
        FaultCase{"NoStartTlsOffered", "plain", "secret", 2, true, 0, "STARTTLS", true},
        FaultCase{"WrongPassword", "starttls", "other", 2, true, 0, "Login denied: the server answered 535 ",
                  true},
        FaultCase{"DroppedDuringData", "drop-data", "secret", 2, true, 0, "response", true},
        FaultCase{"DataRefusedForNow", "refuse-451", "secret", 2, true, 0,
                  "the server answered 451 4.3.0 Mail server temporarily rejected message", true},
        FaultCase{"DataRefusedForGood", "refuse-554", "secret", 2, true, 0,
                  "the server answered 554 5.7.1 Message rejected as spam", true},
        FaultCase{"CertificateForAnotherHost", "wrong-host", "secret", 1, true, 0, "certificate subject name",
                  true},
        FaultCase{"StartTlsCertificateForAnotherHost", "wrong-host-starttls", "secret", 2, true, 0,
                  "certificate subject name", true},
        FaultCase{"StalledDuringData", "stall-data", "secret", 2, false, TwentyMegabytes, "too slow", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
