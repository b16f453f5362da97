// The child the Windows process runner's tests start. Its command line, as the C runtime would split it:
//   malvory_test_child REPORT EXIT [ARGUMENT...]
// writes to REPORT (UTF-8) each ARGUMENT on a line of its own, then "--", then what came on standard input,
// writes the same to standard output, and exits with the number EXIT. With EXIT "wait" it sleeps for a
// minute instead and writes nothing; with EXIT "flood" it writes to standard output until that is closed.
// Started with fewer arguments (a copy planted where nothing should start it), it leaves an empty
// "<its own path>.started" beside itself and exits with 100.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::string Utf8(const std::wstring& text)
{
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

} // namespace

int main()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count < 3) {
        std::wstring self(MAX_PATH, L'\0');
        self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
        CloseHandle(CreateFileW((self + L".started").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        return 100;
    }
    if (std::wstring(arguments[2]) == L"wait") {
        Sleep(60000);
        return 101;
    }
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    if (std::wstring(arguments[2]) == L"flood") {
        static const std::string block(65536, 'f');
        while (WriteFile(output, block.data(), static_cast<DWORD>(block.size()), &written, nullptr))
            ;
        return 103;
    }
    std::string report;
    for (int i = 3; i < count; ++i)
        report += Utf8(arguments[i]) + "\n";
    report += "--\n";
    char buffer[4096];
    DWORD got = 0;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    while (ReadFile(input, buffer, sizeof buffer, &got, nullptr) && got > 0)
        report.append(buffer, got);
    const HANDLE file = CreateFileW(arguments[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 102;
    WriteFile(file, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
    CloseHandle(file);
    WriteFile(output, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
    return static_cast<int>(std::wcstol(arguments[2], nullptr, 10));
}
