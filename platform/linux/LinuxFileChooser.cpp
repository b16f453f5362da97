/*
 * Asks the user for a file through an external chooser on a detached thread, so the caller never
 * blocks. Each chooser is tried in turn, and only one that the shell could not find moves on to
 * the next. onChosen is posted to the event loop only for a zero exit with a regular file.
 * Cancelling or failing gives no call at all.
 */
#include "platform/FileChooser.h"

#include "common/Text.h"
#include "platform/EventLoop.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace malvory {

namespace {

// The desktop's own chooser: GNOME's zenity, else KDE's kdialog. Exit status 127 means the shell did not find it.
constexpr const char* kChoosers[] = {
    "zenity --file-selection --title='Open' 2>/dev/null",
    "kdialog --getopenfilename . 2>/dev/null",
};

std::string RunChooser(const char* command, int& status)
{
    std::string output;
    FILE* pipe = popen(command, "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    status = pclose(pipe);
    // The chooser prints the path followed by a line break, which is not part of the name.
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return output;
}

} // namespace

void ChooseFileAsync(std::function<void(const std::wstring& path)> onChosen)
{
    std::thread([onChosen = std::move(onChosen)] {
        for (const char* command : kChoosers) {
            int status = 0;
            std::string path = RunChooser(command, status);
            // A status of -1 means popen or pclose failed, so the wait macros must not read it.
            if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 127)
                continue;
            struct stat info;
            const bool confirmed = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !path.empty() &&
                                   stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
            if (confirmed)
                EventLoop::Post([onChosen, chosen = DecodeUtf8(path)] { onChosen(chosen); });
            // A chooser that ran ends the search even when cancelled, so a second dialog never
            // follows.
            return;
        }
    }).detach();
}

} // namespace malvory
