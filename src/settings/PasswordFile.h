#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/Result.h"

namespace korvane {

// settings.dat: the e-mail password, scrambled by substitution and a byte mask and guarded by a
// check string built from MD5 digests. The scrambling hides the password from a casual look; it is
// not encryption.

// What both programs say when settings.dat is missing or does not check out.
inline constexpr const char* PasswordCheckErrorText =
    "E-mail PW CRC error! Please set an e-mail password in program Settings.";

enum class PasswordFileState {
    Missing,   // the file is not there or cannot be opened; the password is empty
    Mismatch,  // the check string does not match; the password is whatever the file decodes to
    Matches,
};

struct PasswordFileRead {
    PasswordFileState State = PasswordFileState::Missing;
    std::string Password;
    bool Ok() const { return State == PasswordFileState::Matches; }
};

// The file's bytes for a password; the password must pass CheckStoredPassword.
std::string EncodePasswordFile(std::string_view password);
// Never reads past the bytes: a short, long or damaged file is a mismatch.
PasswordFileRead DecodePasswordFile(std::string_view bytes);

// Empty when the password can be stored and read back; otherwise the message that says why not:
// longer than the check string can guard. Any character is stored, masked byte by byte, so an
// accented letter counts its UTF-8 bytes.
std::string CheckStoredPassword(std::string_view password);
// What the password field keeps of a typed text: at most the bytes the file stores, never half a
// character.
std::string_view PasswordFieldText(std::string_view typed);

// Writes settings.dat readable by its owner only. A password CheckStoredPassword refuses is not
// written, and the failure carries its message.
Status WritePasswordFile(const std::filesystem::path& file, std::string_view password);
PasswordFileRead ReadPasswordFile(const std::filesystem::path& file);

}  // namespace korvane
