#include "platform/Files.h"

#include "platform/AppendFault.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace malvory {

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    ~FileHandle()
    {
        if (IsOpen())
            CloseHandle(m_handle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }
    bool Close()
    {
        const bool closed = CloseHandle(m_handle) != 0;
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE m_handle;
};

// Opens only what is a file on a disk, checked on the opened handle: a folder, a pipe, a console or a device
// is refused without being read or waited on. Others may read, write and delete the file meanwhile, as
// a POSIX open lets them.
HANDLE OpenRegular(const std::wstring& path, DWORD access, DWORD disposition)
{
    const HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return handle;
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

// Sets the end of the file back to `size`. The appending handle may not move the end; a second handle on the
// same open file (not on its path, which may name another file by now) may.
void CutBack(HANDLE appending, LARGE_INTEGER size)
{
    FileHandle writing(ReOpenFile(appending, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0));
    if (!writing.IsOpen())
        return;
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile = size;
    SetFileInformationByHandle(writing.Get(), FileEndOfFileInfo, &end, sizeof end);
}

} // namespace

std::wstring_view PathSeparators()
{
    return L"/\\";
}

bool PathExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

Result<std::string> ReadRegularFile(const std::wstring& path, size_t maxBytes)
{
    FileHandle file(OpenRegular(path, GENERIC_READ, OPEN_EXISTING));
    if (!file.IsOpen())
        return Error{Error::Code::Failed, {}};
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size))
        return Error{Error::Code::Failed, {}};
    if (static_cast<unsigned long long>(size.QuadPart) > maxBytes)
        return Error{Error::Code::TooLarge, {}};
    std::string content;
    content.reserve(static_cast<size_t>(size.QuadPart));
    char buffer[65536];
    // The size may change while we read; the cap holds either way.
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr))
            return Error{Error::Code::Failed, {}};
        if (content.size() + got > maxBytes)
            return Error{Error::Code::TooLarge, {}};
        if (got == 0)
            break;
        content.append(buffer, got);
    }
    return content;
}

std::wstring CanonicalPath(const std::wstring& path)
{
    std::error_code error;
    const auto canonical = std::filesystem::weakly_canonical(std::filesystem::path(path), error);
    if (error)
        return path;
    return canonical.wstring();
}

bool AppendToFile(const std::wstring& path, std::string_view bytes)
{
    // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end of the file as one piece, as
    // O_APPEND does.
    FileHandle file(OpenRegular(path, FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS));
    if (!file.IsOpen())
        return false;
    LARGE_INTEGER sizeBefore{};
    if (!GetFileSizeEx(file.Get(), &sizeBefore))
        return false;
    size_t written = 0;
    while (written < bytes.size()) {
        DWORD chunk = 0;
        const DWORD wanted =
            static_cast<DWORD>(std::min({bytes.size() - written, size_t{1} << 30, AppendFaultRoom(written)}));
        if (wanted == 0 || !WriteFile(file.Get(), bytes.data() + written, wanted, &chunk, nullptr) || chunk == 0) {
            // A torn record would end what the reader takes of the file; all records after it would be lost.
            CutBack(file.Get(), sizeBefore);
            return false;
        }
        written += chunk;
    }
    return file.Close();
}

} // namespace malvory
