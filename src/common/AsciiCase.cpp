/*
 * Folds case and trims blanks one byte at a time: only 'A'..'Z' and 'a'..'z' change, so multi-byte
 * UTF-8 sequences pass through untouched and the length never changes.
 */
#include "common/AsciiCase.h"

namespace korvane {

namespace {

char LowerByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperByte(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string AsciiLower(std::string_view text) {
    std::string result;
    AppendAsciiLower(result, text);
    return result;
}

// Only the bytes from the old end of out on are folded, so what out held before stays as it was;
// "AB" plus "Cd" gives "ABcd".
void AppendAsciiLower(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    out.append(text);
    for (std::size_t i = start; i < out.size(); ++i) out[i] = LowerByte(out[i]);
}

char* CopyAsciiLower(std::string_view text, char* out) {
    for (const char c : text) *out++ = LowerByte(c);
    return out;
}

std::string AsciiUpper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = UpperByte(c);
    return result;
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerByte(a[i]) != LowerByte(b[i])) return false;
    }
    return true;
}

std::string_view TrimBlanks(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace korvane
