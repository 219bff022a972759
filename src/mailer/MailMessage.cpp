/*
 * Builds the text of a mail message. ASCII header texts stay as they are, and other header texts
 * become base64 encoded words. Bodies are quoted-printable with CR LF line ends. Dates use English
 * names with the local offset, and content types come from file extensions. PlainMessageText joins
 * MessageHeaders, the MIME lines and QuotedPrintable into one uploadable message.
 */
#include "mailer/MailMessage.h"

#include <ctime>

#include "common/AsciiCase.h"
#include "platform/SystemTime.h"

namespace korvane {
namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

bool IsAscii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 128) return false;
    return true;
}

// Each 3-byte group becomes four characters, padded with "=": the UTF-8 bytes C3 A9 give "w6k=".
std::string Base64(std::string_view bytes) {
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        out += Alphabet[(n >> 18) & 63];
        out += Alphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? Alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? Alphabet[n & 63] : '=';
    }
    return out;
}

}  // namespace

std::string HeaderText(const std::string& text) {
    if (IsAscii(text)) return text;
    // "café" gives "=?UTF-8?B?Y2Fmw6k=?=".
    return "=?UTF-8?B?" + Base64(text) + "?=";
}

std::string QuotedPrintable(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        std::size_t column = 0;
        // Every byte is counted toward its column. A soft break "=\r\n" comes before any character
        // that would pass column 75, so the trailing "=" keeps lines at 76 or fewer.
        for (std::size_t i = 0; i < line.size(); ++i) {
            const auto c = static_cast<unsigned char>(line[i]);
            const bool last = i + 1 == line.size();
            // A blank at the end of a line would be dropped on the way, so it is encoded too.
            const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last);
            const std::size_t width = literal ? 1 : 3;
            if (column + width > 75) {
                out += "=\r\n";
                column = 0;
            }
            if (literal) {
                out += static_cast<char>(c);
            } else {
                out += '=';
                out += HexDigits[c >> 4];
                out += HexDigits[c & 15];
            }
            column += width;
        }
        out += "\r\n";
    }
    return out;
}

std::vector<std::string> MessageHeaders(const MailMessage& message) {
    std::string to;
    // Recipients are joined with ", " and are not encoded, since bare addresses are ASCII.
    for (const std::string& recipient : message.Recipients) to += (to.empty() ? "" : ", ") + recipient;
    return {
        "Date: " + message.Date,
        "From: \"" + HeaderText(message.FromName) + "\" <" + message.FromAddress + ">",
        "To: " + to,
        "Subject: " + HeaderText(message.Subject),
        "Organization: " + HeaderText(message.Organization),
        "Message-ID: " + message.MessageId,
    };
}

std::string PlainMessageText(const MailMessage& message) {
    std::string text;
    for (const std::string& header : MessageHeaders(message)) text += header + "\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: text/plain; charset=UTF-8\r\n";
    text += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
    text += QuotedPrintable(message.BodyLines);
    return text;
}

std::string MailDateText(std::time_t time) {
    // Names in English whatever the user's locale, as the mail format wants them.
    static constexpr const char* Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A moment the zone cannot express is written as the zeroed breakdown the system would give.
    const LocalTimeParts local =
        LocalTimeOf(static_cast<std::int64_t>(time)).value_or(LocalTimeParts{.Year = 1900, .Month = 1});
    // An offset of -330 minutes gives absolute 330, written "-0530".
    const long offsetMinutes = local.UtcOffsetSeconds / 60;
    const long absolute = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", Days[local.WeekDay],
                  local.Day, Months[local.Month - 1], local.Year, local.Hour, local.Minute, local.Second,
                  offsetMinutes < 0 ? '-' : '+', absolute / 60, absolute % 60);
    return text;
}

std::string ContentTypeOf(const std::string& fileName) {
    // The name is lowercased first, so "PHOTO.JPG" gives "image/jpeg".
    const std::string name = AsciiLower(fileName);
    const auto endsWith = [&name](std::string_view suffix) {
        return name.size() >= suffix.size() &&
               name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (endsWith(".jpg") || endsWith(".jpeg")) return "image/jpeg";
    if (endsWith(".csv")) return "text/csv";
    return "application/octet-stream";
}

}  // namespace korvane
