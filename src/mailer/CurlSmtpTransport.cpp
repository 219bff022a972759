/*
 * Sends one SMTP message through libcurl. Send first stamps a copy of the message with Date and
 * Message-ID, then sets every option through Options, which keeps the first failure so that none
 * goes unnoticed. Next it chooses one of two bodies: the plain-text message uploaded through
 * ReadUpload, or a MIME body whose attachments libcurl reads straight from their open files. The
 * Progress record is shared with the prerequest and debug callbacks during the perform, and its
 * fields then give Connected and the quoted refusal. Each transport holds libcurl's global setup
 * from construction to destruction.
 */
#include "mailer/CurlSmtpTransport.h"

#include <curl/curl.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>

#include "platform/OwnProgram.h"
#include "platform/SystemTime.h"

namespace korvane {
namespace {

struct EasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using ListPtr = std::unique_ptr<curl_slist, ListDeleter>;

// A failed option is a failed send: an option libcurl ignores would silently weaken the exchange.
class Options {
public:
    explicit Options(CURL* curl) : curl_(curl) {}
    template <class T>
    void Set(CURLoption option, T value) {
        // Only the first failure is kept, so the error names the option that went wrong first.
        const CURLcode code = curl_easy_setopt(curl_, option, value);
        if (code != CURLE_OK && error_.empty()) error_ = curl_easy_strerror(code);
    }
    const std::string& Error() const { return error_; }

private:
    CURL* curl_;
    std::string error_;
};

// On success libcurl returns the list's head, which is the same pointer when the list already
// existed. Releasing first keeps reset from freeing that head. A failed append returns null and
// leaves the old list owned.
void Append(ListPtr& list, const std::string& item) {
    curl_slist* grown = curl_slist_append(list.get(), item.c_str());
    if (grown) {
        (void)list.release();
        list.reset(grown);
    }
}

// Upload cursor over the plain message text. Offset only grows, and a return of 0 from ReadUpload
// tells libcurl the upload has ended.
struct UploadText {
    const std::string* Text;
    std::size_t Offset = 0;
};

std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* data) {
    auto* upload = static_cast<UploadText*>(data);
    const std::size_t n = std::min(size * count, upload->Text->size() - upload->Offset);
    std::memcpy(buffer, upload->Text->data() + upload->Offset, n);
    upload->Offset += n;
    return n;
}

// A zero count without a stream error is the end of the file. A zero count with a stream error
// aborts the transfer.
std::size_t ReadAttachment(char* buffer, std::size_t size, std::size_t count, void* data) {
    auto* file = static_cast<std::FILE*>(data);
    const std::size_t n = std::fread(buffer, 1, size * count, file);
    if (n == 0 && std::ferror(file)) return CURL_READFUNC_ABORT;
    return n;
}

// Maps fseeko's result to libcurl's seek codes, so libcurl can reposition an attachment's stream
// when it needs to.
int SeekAttachment(void* data, curl_off_t offset, int origin) {
    return fseeko(static_cast<std::FILE*>(data), static_cast<off_t>(offset), origin) == 0
               ? CURL_SEEKFUNC_OK
               : CURL_SEEKFUNC_FAIL;
}

// Lives on Send's stack for the whole perform. OnConnected points at Send's callback, Answered
// becomes Connected, and LastReply feeds the refusal text.
struct Progress {
    const std::function<void()>* OnConnected = nullptr;
    bool Answered = false;
    std::string LastReply;
};

// Runs once the greeting, TLS and login are done and before MAIL FROM.
int PrerequestReached(void* data, char*, char*, int, int) {
    // The callback is called only when the std::function holds a target.
    auto* progress = static_cast<Progress*>(data);
    if (*progress->OnConnected) (*progress->OnConnected)();
    return CURL_PREREQFUNC_OK;
}

// Watches what the server says: any reply or TLS record means the connection was made, and the
// last reply line is what a refusal is explained by (libcurl names only some refusals itself).
int WatchServer(CURL*, curl_infotype type, char* bytes, std::size_t size, void* data) {
    auto* progress = static_cast<Progress*>(data);
    // On port 465 the server's first bytes are TLS records rather than a reply line, so these also
    // count as an answer.
    if (type == CURLINFO_SSL_DATA_IN) progress->Answered = true;
    if (type != CURLINFO_HEADER_IN) return 0;
    progress->Answered = true;
    // Line ends are stripped and control bytes become blanks, so a quoted reply stays one clean
    // line in the error text.
    std::string line(bytes, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    for (char& c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    progress->LastReply = std::move(line);
    return 0;
}

// A reply that refuses (4xx or 5xx), which the error text then quotes.
bool IsRefusal(const std::string& reply) {
    // "550 5.1.1 no such user" is a refusal; "250 OK" and "5x" are not.
    return reply.size() >= 3 && (reply[0] == '4' || reply[0] == '5') &&
           std::isdigit(static_cast<unsigned char>(reply[1])) &&
           std::isdigit(static_cast<unsigned char>(reply[2]));
}

std::string UrlOf(const SmtpEndpoint& endpoint) {
    const bool ipv6 = endpoint.Host.find(':') != std::string::npos && endpoint.Host.front() != '[';
    const std::string host = ipv6 ? "[" + endpoint.Host + "]" : endpoint.Host;
    return std::string(endpoint.ImplicitTls ? "smtps://" : "smtp://") + host + ":" +
           std::to_string(endpoint.Port);
}

// Unique among the messages of every sender: the time, the process and a random number, at the
// sender's domain.
std::string NewMessageId(const std::string& fromAddress, std::time_t now) {
    std::random_device random;
    const std::size_t at = fromAddress.find('@');
    const std::string domain = at == std::string::npos ? "localhost" : fromAddress.substr(at + 1);
    return "<" + std::to_string(now) + "." + std::to_string(OwnProcessId()) + "." + std::to_string(random()) +
           std::to_string(random()) + "@" + domain + ">";
}

}  // namespace

// Global setup is paired with cleanup in the destructor, which is why copying is deleted.
CurlSmtpTransport::CurlSmtpTransport() { curl_global_init(CURL_GLOBAL_DEFAULT); }
CurlSmtpTransport::~CurlSmtpTransport() { curl_global_cleanup(); }

SendOutcome CurlSmtpTransport::Send(const SmtpEndpoint& endpoint, const MailMessage& unstamped,
                                    const std::function<void()>& onConnected) {
    SendOutcome outcome;
    // Date and Message-ID are those of the moment the message is handed over.
    MailMessage message = unstamped;
    const auto now = static_cast<std::time_t>(WallClockNow().Seconds);
    message.Date = MailDateText(now);
    message.MessageId = NewMessageId(message.FromAddress, now);
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) {
        outcome.Result = Status::Failure("the mail library could not start");
        return outcome;
    }
    // Zero-filled, so a nonzero first byte after the perform means libcurl wrote its own message.
    char errorText[CURL_ERROR_SIZE] = {};
    Options o(curl.get());
    o.Set(CURLOPT_ERRORBUFFER, errorText);
    o.Set(CURLOPT_NOSIGNAL, 1L);
    o.Set(CURLOPT_URL, UrlOf(endpoint).c_str());
    // With implicit TLS the session is encrypted from the start. Otherwise CURLUSESSL_ALL makes a
    // failed STARTTLS fail the send, and CURLUSESSL_NONE sends in the clear.
    if (!endpoint.ImplicitTls)
        o.Set(CURLOPT_USE_SSL,
              static_cast<long>(endpoint.RequireStartTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    o.Set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    o.Set(CURLOPT_SSL_VERIFYPEER, 1L);
    o.Set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!endpoint.CaFile.empty()) o.Set(CURLOPT_CAINFO, endpoint.CaFile.c_str());
    if (endpoint.SendCredentials) {
        o.Set(CURLOPT_USERNAME, endpoint.User.c_str());
        o.Set(CURLOPT_PASSWORD, endpoint.Password.c_str());
        o.Set(CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    // These waits measure progress rather than total time: under 1 byte a second for
    // StalledSeconds aborts, while a slow but moving upload continues.
    o.Set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(endpoint.Waits.ConnectSeconds));
    o.Set(CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(endpoint.Waits.ReplySeconds));
    o.Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    o.Set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(endpoint.Waits.StalledSeconds));

    const std::string from = "<" + message.FromAddress + ">";
    o.Set(CURLOPT_MAIL_FROM, from.c_str());
    ListPtr recipients;
    // Each address goes into the envelope in angle brackets, as MAIL FROM gets its own above.
    for (const std::string& recipient : message.Recipients) Append(recipients, "<" + recipient + ">");
    o.Set(CURLOPT_MAIL_RCPT, recipients.get());

    Progress progress;
    progress.OnConnected = &onConnected;
    o.Set(CURLOPT_PREREQFUNCTION, PrerequestReached);
    o.Set(CURLOPT_PREREQDATA, &progress);
    // Verbose only feeds the watcher; nothing is printed.
    o.Set(CURLOPT_DEBUGFUNCTION, WatchServer);
    o.Set(CURLOPT_DEBUGDATA, &progress);
    // Without verbose mode libcurl does not call the debug callback, so Answered and LastReply
    // would stay empty.
    o.Set(CURLOPT_VERBOSE, 1L);

    // These are declared outside the branches because libcurl reads them during the perform, after
    // the branch has ended.
    std::string plainText;
    UploadText upload{&plainText};
    ListPtr headers;
    std::unique_ptr<curl_mime, MimeDeleter> mime;
    const std::string bodyText = QuotedPrintable(message.BodyLines);
    if (message.Attachments.empty()) {
        // Without attachments the whole message is uploaded as-is, with its size given ahead.
        plainText = PlainMessageText(message);
        o.Set(CURLOPT_READFUNCTION, ReadUpload);
        o.Set(CURLOPT_READDATA, &upload);
        o.Set(CURLOPT_UPLOAD, 1L);
        o.Set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(plainText.size()));
    } else {
        // With a MIME body, libcurl takes the top-level headers from this list.
        for (const std::string& header : MessageHeaders(message)) Append(headers, header);
        o.Set(CURLOPT_HTTPHEADER, headers.get());
        mime.reset(curl_mime_init(curl.get()));
        curl_mimepart* body = curl_mime_addpart(mime.get());
        curl_mime_data(body, bodyText.data(), bodyText.size());
        curl_mime_type(body, "text/plain; charset=UTF-8");
        // The text is quoted-printable already; the part says so without encoding it again.
        ListPtr bodyHeaders;
        Append(bodyHeaders, "Content-Transfer-Encoding: quoted-printable");
        // The last argument hands the list to the part, so the unique pointer releases it.
        curl_mime_headers(body, bodyHeaders.release(), 1);
        for (const MailAttachment& attachment : message.Attachments) {
            curl_mimepart* part = curl_mime_addpart(mime.get());
            std::FILE* file = attachment.File.get();
            // The file is rewound so an earlier read of the same handle cannot shift where the
            // attachment starts.
            std::rewind(file);
            // No free callback is given: each file stays owned by its attachment's shared pointer,
            // which outlives the perform.
            curl_mime_data_cb(part, static_cast<curl_off_t>(attachment.SizeBytes), ReadAttachment,
                              SeekAttachment, nullptr, file);
            curl_mime_filename(part, attachment.FileName.c_str());
            curl_mime_type(part, attachment.ContentType.c_str());
            curl_mime_encoder(part, "base64");
        }
        o.Set(CURLOPT_MIMEPOST, mime.get());
    }
    // Any option that failed stops the send before a connection is tried.
    if (!o.Error().empty()) {
        outcome.Result = Status::Failure(o.Error());
        return outcome;
    }

    const CURLcode code = curl_easy_perform(curl.get());
    // Connected holds even when the perform failed, so a later STARTTLS, login or refusal error
    // reads as a send error.
    outcome.Connected = progress.Answered;
    if (code != CURLE_OK) {
        // libcurl's detailed text is used when it wrote one. A 4xx or 5xx reply line is added
        // because libcurl names only some refusals.
        std::string error = errorText[0] ? std::string(errorText) : curl_easy_strerror(code);
        if (IsRefusal(progress.LastReply)) error += ": the server answered " + progress.LastReply;
        outcome.Result = Status::Failure(error);
    }
    return outcome;
}

}  // namespace korvane
