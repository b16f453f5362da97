#include "platform/PrivateFile.h"

#include "common/Text.h"

#include <windows.h>

#include <sddl.h>

namespace malvory {

namespace {

Error SystemError(const char* what)
{
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = DecodeUtf8(what) + L": " + (text ? std::wstring(text) : std::to_wstring(code));
    if (text)
        LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r'))
        message.pop_back();
    return Error{Error::Code::Failed, message};
}

bool WriteAll(HANDLE file, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(file, bytes.data(), wanted, &written, nullptr) || written == 0)
            return false;
        bytes = bytes.subspan(written);
    }
    return true;
}

} // namespace

Result<std::monostate> RemovePrivateFile(const std::string& path)
{
    const std::wstring name = DecodeFileName(path);
    // DeleteFileW removes a symbolic link itself, never its target. It refuses a read-only file, which a
    // file's mode never makes on Linux; Wine shows the files WriteFreshPrivateFile made as read-only.
    if (!DeleteFileW(name.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        const DWORD attributes = GetFileAttributesW(name.c_str());
        const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
                              !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
        if (!readOnly || !SetFileAttributesW(name.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY) ||
            !DeleteFileW(name.c_str()))
            return SystemError("cannot remove the old file");
    }
    return std::monostate{};
}

Result<std::monostate> WriteFreshPrivateFile(const std::string& path,
                                             std::initializer_list<std::span<const std::uint8_t>> parts)
{
    const std::wstring name = DecodeFileName(path);
    if (auto removed = RemovePrivateFile(path); !removed)
        return removed;
    // A protected list that grants the owner alone: the folder's inherited entries do not apply.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)", SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        return SystemError("cannot describe the file's access");
    SECURITY_ATTRIBUTES security{sizeof security, descriptor, FALSE};
    // CREATE_NEW with FILE_FLAG_OPEN_REPARSE_POINT: a link or file planted after the removal makes the
    // creation fail instead of being written through. No sharing until it is complete.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, &security, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    LocalFree(descriptor);
    if (file == INVALID_HANDLE_VALUE)
        return SystemError("cannot create the file");
    bool written = true;
    for (const auto& part : parts)
        written = written && WriteAll(file, part);
    if (!CloseHandle(file))
        written = false;
    if (!written) {
        const Error error = SystemError("cannot write the file");
        (void)DeleteFileW(name.c_str());
        return error;
    }
    return std::monostate{};
}

} // namespace malvory
