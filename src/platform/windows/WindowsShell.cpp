/*
 * Writes, deletes and reads the current user's logon commands as values of the registry's Run key,
 * and writes or reads shell link files through the system's shell link object. The registry calls
 * go straight to HKEY_CURRENT_USER and keep no key open between calls. Each link call starts COM
 * for its own span with a ComStarted and holds the interfaces it obtains in ComPtr objects, which
 * are declared after it and so are released before COM is left. Failures come back as Status or
 * Result text made from the system's error message.
 */
#include "platform/windows/WindowsShell.h"

// windows.h comes before the headers that build on it (sockets first, where used).
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>
// clang-format on

#include "platform/windows/WideText.h"

namespace korvane::windows {

namespace {

constexpr wchar_t RunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// COM for the length of one call, in whatever mode the thread already has it.
class ComStarted {
public:
    // The start result is kept so that the destructor pairs CoUninitialize only with a successful
    // start; both S_OK and S_FALSE count as success.
    ComStarted() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComStarted() {
        if (SUCCEEDED(result_)) ::CoUninitialize();
    }
    ComStarted(const ComStarted&) = delete;
    ComStarted& operator=(const ComStarted&) = delete;
    // RPC_E_CHANGED_MODE means the thread already has COM in another mode. COM can still be used
    // then, but this object did not start it and so does not end it.
    bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

// Releases a COM interface when it goes out of scope.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (pointer_ != nullptr) pointer_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* operator->() const { return pointer_; }
    // Out and OutVoid overwrite any pointer already held without releasing it, so each ComPtr here
    // is filled only once.
    T** Out() { return &pointer_; }
    void** OutVoid() { return reinterpret_cast<void**>(&pointer_); }

private:
    T* pointer_ = nullptr;
};

// The HRESULT is passed to ErrorText as a DWORD.
Status ComFailure(const char* what, HRESULT result) {
    return Status::Failure(std::string(what) + ": " + ErrorText(static_cast<DWORD>(result)));
}

}  // namespace

Status WriteRunValue(const std::string& name, const std::string& command) {
    const std::wstring text = Wide(command);
    // The size is in bytes and includes the closing NUL. For example, "abc" is 4 wchar_t, which is
    // 8 bytes.
    const LSTATUS error =
        ::RegSetKeyValueW(HKEY_CURRENT_USER, RunKey, Wide(name).c_str(), REG_SZ, text.c_str(),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    if (error != ERROR_SUCCESS)
        return Status::Failure("HKEY_CURRENT_USER\\" + Utf8(RunKey) + ": " + ErrorText(error));
    return Status::Success();
}

Status DeleteRunValue(const std::string& name) {
    const LSTATUS error = ::RegDeleteKeyValueW(HKEY_CURRENT_USER, RunKey, Wide(name).c_str());
    // A value that is already missing counts as deleted.
    if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) {
        return Status::Failure("HKEY_CURRENT_USER\\" + Utf8(RunKey) + ": " + ErrorText(error));
    }
    return Status::Success();
}

std::optional<std::string> ReadRunValue(const std::string& name) {
    const std::wstring value = Wide(name);
    DWORD bytes = 0;
    // This first call passes no buffer, so it only asks for the value's size in bytes.
    if (::RegGetValueW(HKEY_CURRENT_USER, RunKey, value.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    // One wchar_t more than the reported size guarantees room for a terminator. If the value grew
    // between the two calls, the second call fails and the result is nothing.
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (::RegGetValueW(HKEY_CURRENT_USER, RunKey, value.c_str(), RRF_RT_REG_SZ, nullptr, text.data(),
                       &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The text is cut at the first NUL, which drops the terminator and the spare slot.
    text.resize(wcsnlen(text.c_str(), text.size()));
    return Utf8(text);
}

Status WriteShellLink(const std::filesystem::path& linkFile, const std::filesystem::path& target,
                      const std::string& description) {
    const ComStarted com;
    if (!com.Usable()) return Status::Failure("COM could not be started");
    ComPtr<IShellLinkW> link;
    HRESULT result =
        ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.OutVoid());
    if (FAILED(result)) return ComFailure("shell link", result);
    // The results of the three setters are not checked. Only creating the object, getting
    // IPersistFile and Save can fail this call.
    link->SetPath(target.c_str());
    link->SetWorkingDirectory(target.parent_path().c_str());
    link->SetDescription(Wide(description).c_str());
    // The run-as-administrator flag joins the flags the link already has.
    ComPtr<IShellLinkDataList> data;
    // When the link offers no data list, it is saved without the administrator flag.
    if (SUCCEEDED(link->QueryInterface(IID_IShellLinkDataList, data.OutVoid()))) {
        DWORD flags = 0;
        if (SUCCEEDED(data->GetFlags(&flags))) data->SetFlags(flags | SLDF_RUNAS_USER);
    }
    ComPtr<IPersistFile> file;
    result = link->QueryInterface(IID_IPersistFile, file.OutVoid());
    if (FAILED(result)) return ComFailure("shell link", result);
    result = file->Save(linkFile.c_str(), FALSE);
    if (FAILED(result))
        return Status::Failure(PathText(linkFile) + ": " + ErrorText(static_cast<DWORD>(result)));
    return Status::Success();
}

Result<std::filesystem::path> ReadShellLinkTarget(const std::filesystem::path& linkFile) {
    using Target = Result<std::filesystem::path>;
    const ComStarted com;
    if (!com.Usable()) return Target::Failure("COM could not be started");
    ComPtr<IShellLinkW> link;
    HRESULT result =
        ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.OutVoid());
    if (FAILED(result)) return Target::Failure("shell link: " + ErrorText(static_cast<DWORD>(result)));
    ComPtr<IPersistFile> file;
    result = link->QueryInterface(IID_IPersistFile, file.OutVoid());
    // Load is tried only when the interface was obtained, so one error path covers both steps.
    if (SUCCEEDED(result)) result = file->Load(linkFile.c_str(), STGM_READ);
    if (FAILED(result))
        return Target::Failure(PathText(linkFile) + ": " + ErrorText(static_cast<DWORD>(result)));
    wchar_t target[MAX_PATH] = {};
    // SLGP_RAWPATH returns the path as it is stored, without expanding environment strings. The
    // path must fit in MAX_PATH characters.
    result = link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
    if (FAILED(result))
        return Target::Failure(PathText(linkFile) + ": " + ErrorText(static_cast<DWORD>(result)));
    return std::filesystem::path(std::wstring(target));
}

}  // namespace korvane::windows
