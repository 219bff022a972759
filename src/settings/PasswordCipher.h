#pragma once

#include <cstddef>
#include <string_view>

namespace korvane {

// The built-in values of the settings.dat cipher. Korvane writes the file and Tavrel reads it,
// both with these values; changing any of them makes every stored password unreadable.
struct PasswordCipher {
    // Row i holds the replacement of the i-th character of its alphabet; each row is a permutation.
    static constexpr std::string_view LowerRow = "xzhnkowfjlmvtugebyrscaipdq";
    static constexpr std::string_view UpperRow = "JNSEUZVMWCAGFOQTDRKXLYIBPH";
    static constexpr std::string_view DigitRow = "7863214095";
    static constexpr unsigned char FileMask = 0xB3;
    // Only the writer uses the keys; a reader takes their digests from the file.
    static constexpr std::string_view Key1 = "NIENyRLNtDV8I8ocdwbgA4J7d";
    static constexpr std::string_view Key2 = "QUkKHfMJJk7QWmBDLKMMYnJXd";
    // The longest password the check string can guard: the password field accepts no more.
    static constexpr std::size_t MaxPasswordLength = 25;
};

}  // namespace korvane
