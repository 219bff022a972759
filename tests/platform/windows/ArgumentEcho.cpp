// A child for the tests of starting programs: writes each argument it was given (without its own
// name) on a line of its own, as UTF-8. Given "--wait" first, it waits to be ended instead, so that
// its other arguments can be read from outside while it runs.

// windows.h comes before the headers that build on it (sockets first, where used).
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <string>

int main() {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr) return 2;
    if (count >= 2 && std::wstring(arguments[1]) == L"--wait") {
        // Bounded, so that a test that dies before ending it leaves nothing behind for long.
        ::Sleep(120000);
        return 3;
    }
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    for (int i = 1; i < count; ++i) {
        const std::wstring argument = arguments[i];
        const int bytes = ::WideCharToMultiByte(
            CP_UTF8, 0, argument.c_str(), static_cast<int>(argument.size()), nullptr, 0, nullptr, nullptr);
        std::string line(static_cast<std::size_t>(bytes), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, argument.c_str(), static_cast<int>(argument.size()), line.data(),
                              bytes, nullptr, nullptr);
        line += '\n';
        DWORD written = 0;
        ::WriteFile(output, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
    ::LocalFree(arguments);
    return 0;
}
