/*
 * File-open requests queue their callbacks in one process-wide deque, oldest first. Choose answers
 * the oldest by posting its callback to the event loop, and Cancel drops it without a call.
 */
#include "platform/null/NullFileChooser.h"

#include "platform/EventLoop.h"
#include "platform/FileChooser.h"

#include <deque>
#include <functional>

namespace malvory {

namespace {

using Callback = std::function<void(const std::wstring& path)>;

std::deque<Callback>& Pending()
{
    static std::deque<Callback> pending;
    return pending;
}

} // namespace

void ChooseFileAsync(std::function<void(const std::wstring& path)> onChosen)
{
    Pending().push_back(std::move(onChosen));
}

std::size_t NullFileChooser::PendingCount()
{
    return Pending().size();
}

bool NullFileChooser::Choose(const std::wstring& path)
{
    if (Pending().empty())
        return false;
    // The callback is moved out before pop_front so that it outlives its entry. It runs on a later
    // loop turn, never inside Choose.
    Callback onChosen = std::move(Pending().front());
    Pending().pop_front();
    EventLoop::Post([onChosen = std::move(onChosen), path] { onChosen(path); });
    return true;
}

bool NullFileChooser::Cancel()
{
    if (Pending().empty())
        return false;
    Pending().pop_front();
    return true;
}

void NullFileChooser::Reset()
{
    Pending().clear();
}

} // namespace malvory
