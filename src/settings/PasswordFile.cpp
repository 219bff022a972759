#include "settings/PasswordFile.h"

#include <optional>

#include "common/Md5Hex.h"
#include "common/ShortString.h"
#include "common/TextFile.h"
#include "settings/PasswordCipher.h"

namespace korvane {

namespace {

constexpr std::string_view LowerPlain = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view UpperPlain = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view DigitPlain = "0123456789";

// Replaces a character of `from` by the one at the same place in `to`; others stay.
char Swap(char c, std::string_view from, std::string_view to) {
    const std::size_t at = from.find(c);
    return at == std::string_view::npos ? c : to[at];
}

// Letters first, then digits, as the cipher orders it; letters never become digits, so each
// direction is one swap per character.
std::string Substitute(std::string_view plain) {
    std::string s(plain);
    for (char& c : s) {
        c = Swap(c, LowerPlain, PasswordCipher::LowerRow);
        c = Swap(c, UpperPlain, PasswordCipher::UpperRow);
        c = Swap(c, DigitPlain, PasswordCipher::DigitRow);
    }
    return s;
}

std::string Unsubstitute(std::string_view substituted) {
    std::string s(substituted);
    for (char& c : s) {
        c = Swap(c, PasswordCipher::LowerRow, LowerPlain);
        c = Swap(c, PasswordCipher::UpperRow, UpperPlain);
        c = Swap(c, PasswordCipher::DigitRow, DigitPlain);
    }
    return s;
}

std::string Masked(std::string_view bytes) {
    std::string s(bytes);
    for (char& c : s) c = static_cast<char>(static_cast<unsigned char>(c) ^ PasswordCipher::FileMask);
    return s;
}

// Check byte i from the digest of the substituted password and the two key digests; empty when
// the keys are too short to guard a password of this length.
std::optional<std::string> CheckString(std::string_view digest, std::string_view key1Digest,
                                       std::string_view key2Digest, std::size_t length) {
    if (length > digest.size() || length > key1Digest.size() || length > key2Digest.size())
        return std::nullopt;
    std::string check(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        check[i] = static_cast<char>(digest[i] ^ key1Digest[i] ^ key2Digest[i]);
    return check;
}

void AppendField(std::string& out, std::string_view field) {
    out += static_cast<char>(field.size());
    out += field;
}

// One length-prefixed field; empty when the bytes end before it does.
std::optional<std::string_view> TakeField(std::string_view& bytes) {
    if (bytes.empty()) return std::nullopt;
    const std::size_t length = static_cast<unsigned char>(bytes.front());
    if (bytes.size() - 1 < length) return std::nullopt;
    const std::string_view field = bytes.substr(1, length);
    bytes.remove_prefix(1 + length);
    return field;
}

}  // namespace

std::string CheckStoredPassword(std::string_view password) {
    if (password.size() > PasswordCipher::MaxPasswordLength) {
        return "The e-mail password can be at most 25 bytes long (an accented letter takes two or more). It "
               "was not saved.";
    }
    return {};
}

std::string_view PasswordFieldText(std::string_view typed) {
    return CutUtf8(typed, PasswordCipher::MaxPasswordLength);
}

std::string EncodePasswordFile(std::string_view password) {
    const std::string substituted = Substitute(password);
    const std::string key1Digest = Md5Hex(PasswordCipher::Key1);
    const std::string key2Digest = Md5Hex(PasswordCipher::Key2);
    const std::string check =
        CheckString(Md5Hex(substituted), key1Digest, key2Digest, substituted.size()).value_or(std::string());
    std::string bytes;
    AppendField(bytes, Masked(key1Digest));
    AppendField(bytes, Masked(substituted));
    AppendField(bytes, Masked(key2Digest));
    AppendField(bytes, check);
    return bytes;
}

PasswordFileRead DecodePasswordFile(std::string_view bytes) {
    PasswordFileRead read{.State = PasswordFileState::Mismatch, .Password = {}};
    const auto key1 = TakeField(bytes);
    const auto stored = TakeField(bytes);
    if (!key1 || !stored) return read;
    const std::string substituted = Masked(*stored);
    read.Password = Unsubstitute(substituted);
    const auto key2 = TakeField(bytes);
    const auto check = TakeField(bytes);
    if (!key2 || !check || !bytes.empty()) return read;
    const auto expected = CheckString(Md5Hex(substituted), Masked(*key1), Masked(*key2), substituted.size());
    if (expected && *expected == *check) read.State = PasswordFileState::Matches;
    return read;
}

Status WritePasswordFile(const std::filesystem::path& file, std::string_view password) {
    if (std::string refusal = CheckStoredPassword(password); !refusal.empty()) {
        return Status::Failure(std::move(refusal));
    }
    return WriteFileAtomic(file, EncodePasswordFile(password), FileAccess::OwnerOnly);
}

PasswordFileRead ReadPasswordFile(const std::filesystem::path& file) {
    // Four fields of a length byte and at most 255 bytes each: anything longer is damage.
    constexpr std::size_t PasswordFileLimitBytes = 4 * 256;
    const StoredFileText bytes = ReadStoredFile(file, PasswordFileLimitBytes);
    if (bytes.State != StoredFileState::Read) return {};
    return DecodePasswordFile(bytes.Bytes);
}

}  // namespace korvane
