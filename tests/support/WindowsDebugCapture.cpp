#include "support/DebugCapture.h"

#include <windows.h>

#include <mutex>

namespace malvory::test {

namespace {

// OutputDebugString raises an exception that it handles itself when no debugger listens; a vectored handler
// sees it first. Windows raises the wide form and, unanswered, the narrow one; Wine raises only the narrow.
std::mutex capturedLock;
std::string captured;
PVOID handler = nullptr;

std::string Utf8(const wchar_t* text, std::size_t length)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

LONG CALLBACK Collect(EXCEPTION_POINTERS* exception)
{
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    const bool wide = record.ExceptionCode == DBG_PRINTEXCEPTION_WIDE_C;
    if ((!wide && record.ExceptionCode != DBG_PRINTEXCEPTION_C) || record.NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    // The length counts the terminating zero.
    const std::size_t length = record.ExceptionInformation[0] ? record.ExceptionInformation[0] - 1 : 0;
    const std::lock_guard lock(capturedLock);
    if (wide)
        captured += Utf8(reinterpret_cast<const wchar_t*>(record.ExceptionInformation[1]), length);
    else
        captured.append(reinterpret_cast<const char*>(record.ExceptionInformation[1]), length);
    return EXCEPTION_CONTINUE_EXECUTION;
}

} // namespace

DebugCapture::DebugCapture()
{
    const std::lock_guard lock(capturedLock);
    captured.clear();
    handler = AddVectoredExceptionHandler(1, Collect);
}

DebugCapture::~DebugCapture()
{
    if (m_open)
        (void)Text();
}

std::string DebugCapture::Text()
{
    if (m_open && handler) {
        RemoveVectoredExceptionHandler(handler);
        handler = nullptr;
    }
    m_open = false;
    const std::lock_guard lock(capturedLock);
    return captured;
}

} // namespace malvory::test
