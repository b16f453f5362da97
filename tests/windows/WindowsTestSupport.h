/*
 * Helpers shared by the Windows tests: a temporary folder that removes itself, whole-file byte
 * writes and reads, and a change to one environment variable that lasts only for a scope.
 * TemporaryFolder and ScopedVariable tie their effect to the object's lifetime and cannot be
 * copied, so their cleanup runs once.
 */
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace malvory::test {

// A new empty folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        const auto base = std::filesystem::temp_directory_path();
        // Each name joins the process id, the tick count and the attempt number. create_directory
        // returns false when the name is taken, so the loop goes on to the next attempt until a
        // name is new.
        for (unsigned attempt = 0;; ++attempt) {
            m_path = base / (L"malvory-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                             std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(attempt));
            if (std::filesystem::create_directory(m_path))
                break;
        }
    }
    ~TemporaryFolder()
    {
        std::error_code error;
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::filesystem::remove_all(m_path, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::wstring& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    // Creates or truncates the file; a failure is not reported.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives nullopt only when the file cannot be opened; an empty file gives an empty string.
inline std::optional<std::string> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Sets or removes a variable of the process environment (as GetEnvironmentVariableW reads it) for one test.
class ScopedVariable {
public:
    // The old value is saved only when the variable exists (size > 0). A null value removes the
    // variable.
    ScopedVariable(const wchar_t* name, const wchar_t* value) : m_name(name)
    {
        const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
        if (size > 0) {
            std::wstring old(size, L'\0');
            old.resize(GetEnvironmentVariableW(name, old.data(), size));
            m_old = old;
        }
        SetEnvironmentVariableW(name, value);
    }
    // Restores the saved value, or removes the variable if it had none before.
    ~ScopedVariable() { SetEnvironmentVariableW(m_name, m_old ? m_old->c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // The name is kept as a pointer, not copied, so it must outlive this object; the tests pass
    // literals.
    const wchar_t* m_name;
    std::optional<std::wstring> m_old;
};

} // namespace malvory::test
