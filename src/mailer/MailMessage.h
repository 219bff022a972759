#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

// A file to attach, opened when it was attached: a file removed before the send is still read
// whole through this handle.
struct MailAttachment {
    std::string FileName;
    std::string ContentType;
    std::shared_ptr<std::FILE> File;
    std::uint64_t SizeBytes = 0;
};

// One message as the SMTP exchange sends it.
struct MailMessage {
    std::string FromName;     // display name of the From mailbox
    std::string FromAddress;  // the From mailbox and the envelope sender
    std::vector<std::string> Recipients;
    std::string Subject;
    std::string Organization;
    std::string Date;       // RFC 5322 date-time
    std::string MessageId;  // with its angle brackets
    std::vector<std::string> BodyLines;
    std::vector<MailAttachment> Attachments;
};

// The header and body text of a message without attachments: a plain-text UTF-8 message in
// quoted-printable, so long lines and non-ASCII text arrive intact.
std::string PlainMessageText(const MailMessage& message);
// The headers every message carries besides its content type: Date, From, To, Subject,
// Organization, Message-ID. Texts with non-ASCII bytes are encoded words.
std::vector<std::string> MessageHeaders(const MailMessage& message);
// Quoted-printable text (lines of at most 76 characters, CR LF line ends) of body lines.
std::string QuotedPrintable(const std::vector<std::string>& lines);
// An RFC 2047 encoded word for a header text with non-ASCII bytes; ASCII text as it is.
std::string HeaderText(const std::string& text);
// RFC 5322 date-time of a POSIX time in the local time zone: "Tue, 15 Dec 2026 15:32:48 +0100".
std::string MailDateText(std::time_t time);
// The content type that names an attachment's kind by its file name's extension.
std::string ContentTypeOf(const std::string& fileName);

}  // namespace korvane
