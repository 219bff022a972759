#include <windows.h>

#include "platform/ThreadName.h"
#include "platform/windows/WideText.h"

namespace korvane {

void NameThisThread(const char* name) {
    // Looked up, since older systems lack the call; there the thread simply keeps no name.
    using SetThreadDescriptionCall = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    const auto set = reinterpret_cast<SetThreadDescriptionCall>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    if (set != nullptr) set(::GetCurrentThread(), windows::Wide(name).c_str());
}

}  // namespace korvane
