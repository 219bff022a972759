/*
 * Carries out one send of the report. Start loads the earlier log from tmp/EmailLog.txt and adds a
 * start line. SendReport, called once from the window's timer, reads settings and password from
 * MailSources and the body from tmp/email.txt. It then builds message and endpoint in
 * PrepareMessage, sends through MailTransport and shows each step on the host. Each Log line is
 * time-stamped from the injected Clock, kept in log_ and shown. The whole log_ is rewritten to the
 * file, so the file keeps earlier runs followed by this one.
 */
#include "mailer/TavrelRun.h"

#include <system_error>

#include "common/TextFile.h"
#include "common/TimeStampText.h"
#include "common/Utf8Path.h"
#include "mailer/Recipients.h"
#include "platform/FileIo.h"

namespace korvane {
namespace {

constexpr const char* PasswordErrorText =
    "E-mail PW CRC error! Please set an e-mail password in program Settings.";

// Both helpers place files under the folder given to the run, not under the executable's folder.
std::filesystem::path TmpFile(const std::filesystem::path& folder, const char* name) {
    return folder / "tmp" / name;
}

// The name is the stem, an underscore, the current day as yyyymmdd and ".csv", so only the file of
// the day of the send is found.
std::filesystem::path TodaysCsv(const std::filesystem::path& folder, const char* stem, DateTime now) {
    return folder / "csv" / (std::string(stem) + "_" + FormatDateTime("yyyymmdd", now) + ".csv");
}

}  // namespace

TavrelRun::TavrelRun(std::filesystem::path programFolder, TavrelHost& host, MailSources& sources,
                     MailTransport& transport, Clock& clock, TavrelOptions options)
    : programFolder_(std::move(programFolder)),
      logPath_(TmpFile(programFolder_, "EmailLog.txt")),
      host_(host),
      sources_(sources),
      transport_(transport),
      clock_(clock),
      options_(std::move(options)) {}

void TavrelRun::Log(const std::string& text) {
    log_.push_back(TimeStampText(clock_.Now()) + " " + text);
    host_.AddLogLine(log_.back());
}

void TavrelRun::WriteLog() {
    // The file is overwritten with all of log_, which already holds the lines read back by Start.
    if (const Status written = WriteLinesCrlf(logPath_, log_); !written) {
        // Nowhere else to tell it: the window shows it until the program quits.
        log_.push_back(TimeStampText(clock_.Now()) + " Cannot write the log file: " + written.Error);
        host_.AddLogLine(log_.back());
    }
}

void TavrelRun::Start() {
    // Cleared first, so an unreadable or missing log file, as on a first run, leaves the log
    // empty.
    log_.clear();
    host_.SetSourcePanel("Source: email.txt");
    host_.SetLogPanel("Log: " + Utf8FromPath(logPath_));
    if (auto earlier = ReadLines(logPath_)) log_ = std::move(*earlier);
    host_.ShowLog(log_);
    Log("Application started");
}

void TavrelRun::Attach(MailMessage& message, const std::filesystem::path& path, const std::string& logText) {
    Log(logText);
    Result<ReadableFile> file = OpenFileForReading(path);
    // A file that cannot be opened is logged and left out; the send goes on without it.
    if (!file) {
        Log("Cannot attach file " + Utf8FromPath(path.filename()) + ": " + file.Error());
        return;
    }
    // The open stream and its size go into the attachment, and the content type is derived from
    // the file name.
    message.Attachments.push_back({Utf8FromPath(path.filename()),
                                   ContentTypeOf(Utf8FromPath(path.filename())), file.Value().Stream,
                                   file.Value().SizeBytes});
}

bool TavrelRun::PrepareMessage(const MailSettings& settings, const std::string& password,
                               MailMessage& message, SmtpEndpoint& endpoint) {
    message.FromName = "Korvane";
    message.FromAddress = settings.Sender;
    message.Subject = "Korvane Automatic Warning";
    message.Organization = "Orvik";
    // Malformed entries are logged and dropped; the send stops only when no valid recipient
    // remains.
    const RecipientList recipients = SplitRecipients(settings.Recipient);
    for (const std::string& malformed : recipients.Malformed)
        Log("Recipient skipped, not an e-mail address: " + malformed);
    message.Recipients = recipients.Valid;

    EndpointChoice choice = ChooseEndpoint(settings, password, options_.PortOverride);
    for (const std::string& note : choice.Notes) Log(note);
    endpoint = std::move(choice.Endpoint);
    // The CA file and waits always come from the options, replacing whatever the chosen endpoint
    // held.
    endpoint.CaFile = options_.CaFile;
    endpoint.Waits = options_.Waits;

    Log("Attaching files...");
    const auto graph = TmpFile(programFolder_, "korvane_graph.jpg");
    std::error_code error;
    // The error_code overloads never throw; an existence check that fails counts as no file, and a
    // size that cannot be read takes the zero-size branch.
    if (settings.GraphAttach && std::filesystem::exists(graph, error)) {
        if (std::filesystem::file_size(graph, error) > 0 && !error) {
            Attach(message, graph, "Attaching Graph file...");
        } else {
            Log("Graph file size is zero, attaching failed!");
        }
    }
    // Read once, so both list names use the same day.
    const DateTime now = clock_.Now();
    if (const auto top = TodaysCsv(programFolder_, "TopList", now); std::filesystem::exists(top, error))
        Attach(message, top, "Attaching Top Process List File...");
    if (const auto detected = TodaysCsv(programFolder_, "DetectedList", now);
        std::filesystem::exists(detected, error))
        Attach(message, detected, "Attaching Detected Process List File...");

    // These checks run after attaching; the first one that fails returns, so any later problem is
    // not logged.
    if (!IsMailboxAddress(message.FromAddress)) {
        Log("Error: the sender is not an e-mail address: " + message.FromAddress);
        return false;
    }
    if (message.Recipients.empty()) {
        Log("Error: no recipient e-mail address to send to");
        return false;
    }
    if (endpoint.Host.empty()) {
        Log("Error: no SMTP server is set");
        return false;
    }
    return true;
}

void TavrelRun::SendReport() {
    // A missing settings file only clears ok; the body is still read so that both problems reach
    // the log.
    bool ok = true;
    MailSettings settings;
    std::string password;
    if (auto read = sources_.ReadMailSettings()) {
        Log("Processing...");
        settings = *read;
        host_.ShowMailSettings(settings);
        PasswordRead stored = sources_.ReadPassword();
        if (!stored.CheckPassed) {
            // The send goes on under the box: an unattended report must not wait for a click. The
            // log keeps the text, since the box closes with the program.
            Log(PasswordErrorText);
            host_.ShowMessageWithoutWaiting(PasswordErrorText);
        }
        password = std::move(stored.Password);
    } else {
        Log("Cannot open settings file!");
        ok = false;
        // The failed read leaves the settings at their defaults with port index 0, and they are
        // not shown on the window.
        settings.PortIndex = 0;
    }
    // Lets the password box and the panels paint before the file reads.
    host_.ProcessEvents();

    const auto bodyPath = TmpFile(programFolder_, "email.txt");
    MailMessage message;
    if (auto body = ReadLines(bodyPath)) {
        message.BodyLines = std::move(*body);
        Log("E-mail body line count: " + std::to_string(message.BodyLines.size()));
    } else {
        Log("Cannot open Email file!");
        Log(Utf8FromPath(bodyPath));
        ok = false;
    }

    if (ok) {
        host_.ShowMailImage(true);
        Log("Applying settings...");
        SmtpEndpoint endpoint;
        ok = PrepareMessage(settings, password, message, endpoint);
        if (ok) {
            Log("Connecting to SMTP Server...");
            // The transport calls this during the send; it marks the connection, logs, holds the
            // window for 2 s while it repaints, then shows the bits label.
            const SendOutcome outcome = transport_.Send(endpoint, message, [this] {
                host_.ShowConnected();
                Log("Sending E-mail...");
                host_.Wait(2000);
                host_.ShowBits();
            });
            if (!outcome.Result) Log("Error: " + outcome.Result.Error);
            // Without a connection the send counts as failed whatever the result says, and the bar
            // keeps its colour.
            if (outcome.Connected) {
                host_.ColourConnection(outcome.Result.Ok());
                ok = outcome.Result.Ok();
            } else {
                ok = false;
                Log("Server connection error!");
            }
        }
    }

    // Set here, before the closing waits, so RunTavrelProgram reads the outcome after the event
    // loop ends.
    succeeded_ = ok;
    if (ok) {
        host_.ShowResult(true);
        Log("Sending finished succesfully!");
    } else {
        host_.ShowMailImage(false);
        host_.ShowResult(false);
        Log("Email sending failed! Please see the logfile.");
        // A failure stays on screen for 8 s plus the common 5 s below, 13 s in all.
        host_.Wait(8000);
    }

    Log("Application now quit in 5 secs after cleaning up...");
    // An unstamped blank line separates this run from the next one in the log file.
    log_.push_back(" ");
    host_.AddLogLine(log_.back());
    // Saved before CleanUp and again after it, so the clean-up lines reach the file too.
    WriteLog();
    host_.ProcessEvents();

    // Only after success: on failure email.txt stays for the next run.
    if (ok) {
        CleanUp(settings.GraphAttach);
        WriteLog();
        host_.ProcessEvents();
    }
    host_.Wait(5000);
    host_.CloseWindow();
    // Lets the close request be handled now, so the event loop can end.
    host_.ProcessEvents();
}

void TavrelRun::CleanUp(bool graphAttach) {
    const auto body = TmpFile(programFolder_, "email.txt");
    std::error_code error;
    // The sent report becomes the copy in one step, which needs no room on the disk: a copy
    // written beside it would fail on a full disk and the report would then be deleted unkept.
    if (const Status kept = RenameFile(body, TmpFile(programFolder_, "email_sav.txt"))) {
        host_.SetSourcePanel("Backup: email_sav.txt");
    } else {
        Log("Cannot keep the sent report as email_sav.txt: " + kept.Error);
        // The body is removed even when it cannot be kept, so the next run does not send the same
        // report again. A remove that returns false with no error found nothing to delete and is
        // not logged.
        if (!std::filesystem::remove(body, error) && error) Log("Cannot delete temp file email.txt");
    }
    // A graph that is not there (the window was minimised) needs no deleting.
    if (graphAttach && !std::filesystem::remove(TmpFile(programFolder_, "korvane_graph.jpg"), error) && error)
        Log("Cannot delete temp file korvane_graph.jpg");
}

}  // namespace korvane
