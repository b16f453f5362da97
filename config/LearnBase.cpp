#include "config/LearnBase.h"

#include "common/Text.h"
#include "config/SettingsStore.h"

#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace malvory {

namespace {

std::mutex g_pendingMutex;
std::condition_variable g_pendingDone;
int g_pending = 0;

std::wstring WithoutLineBreaks(std::wstring text)
{
    for (auto& character : text) {
        if (character == L'\n' || character == L'\r')
            character = L' ';
    }
    return text;
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t result = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        written += static_cast<size_t>(result);
    }
    return true;
}

} // namespace

bool AppendLearnedCommandNow(SettingsStore& settings, const std::wstring& rawPhrase, const std::wstring& rawCommand)
{
    const std::wstring phrase = WithoutLineBreaks(rawPhrase);
    const std::wstring command = WithoutLineBreaks(rawCommand);
    std::lock_guard lock(settings.configMutex);
    const std::string path = EncodeUtf8(settings.configFolder + settings.learnBaseName);
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    std::wstring records;
    for (const auto& part : Split(phrase, L'|')) {
        settings.runTargets.Insert(part, command);
        records += L"\n[run_" + part + L"] = " + command + L";";
    }
    // One write with O_APPEND: a record never interleaves with another writer's bytes.
    bool written = WriteAll(fd, EncodeUtf8(records));
    ::close(fd);
    return written;
}

void AppendLearnedCommand(SettingsStore& settings, std::wstring phrase, std::wstring command)
{
    {
        std::lock_guard lock(g_pendingMutex);
        ++g_pending;
    }
    std::thread([&settings, phrase = std::move(phrase), command = std::move(command)] {
        (void)AppendLearnedCommandNow(settings, phrase, command);
        std::lock_guard lock(g_pendingMutex);
        if (--g_pending == 0)
            g_pendingDone.notify_all();
    }).detach();
}

void WaitForLearnedCommands()
{
    std::unique_lock lock(g_pendingMutex);
    g_pendingDone.wait(lock, [] { return g_pending == 0; });
}

} // namespace malvory
