/*
 * Every hotkey registration lives in one process-wide vector, including combinations held by other
 * programs. Registering fails while any entry, ours or foreign, already has the same modifiers and
 * key. Press stops at the first entry with the combination and hands its identifier to the owning
 * window. A destroyed window removes its entries through Forget.
 */
#include "platform/null/NullHotkey.h"

#include "platform/Hotkey.h"
#include "platform/null/NullWindow.h"

#include <algorithm>
#include <map>
#include <vector>

namespace malvory {

namespace {

struct Registration {
    Window* window; // nullptr: held by another program
    unsigned id;
    unsigned modifiers;
    Key key;
};

std::vector<Registration>& Registrations()
{
    static std::vector<Registration> registrations;
    return registrations;
}

} // namespace

unsigned GlobalAtom(const std::string& name)
{
    // String atoms start where the system's would, and stay the same for the whole process.
    static std::map<std::string, unsigned> atoms;
    // try_emplace keeps the atom of a name already seen. A new name gets 0xC000 plus the count
    // taken before insertion, so the first name gets 0xC000 and the second 0xC001.
    auto [it, added] = atoms.try_emplace(name, 0xC000u + static_cast<unsigned>(atoms.size()));
    return it->second;
}

bool RegisterHotKey(Window& window, unsigned id, unsigned modifiers, Key key)
{
    auto& all = Registrations();
    // Only modifiers and key are compared, so one window and id may hold several combinations.
    const bool taken = std::any_of(all.begin(), all.end(),
                                   [&](const Registration& r) { return r.modifiers == modifiers && r.key == key; });
    if (taken)
        return false;
    all.push_back({&window, id, modifiers, key});
    return true;
}

void UnregisterHotKey(Window& window, unsigned id)
{
    std::erase_if(Registrations(), [&](const Registration& r) { return r.window == &window && r.id == id; });
}

void NullHotKeys::HoldElsewhere(unsigned modifiers, Key key)
{
    Registrations().push_back({nullptr, 0, modifiers, key});
}

bool NullHotKeys::Press(unsigned modifiers, Key key)
{
    for (const Registration& r : Registrations()) {
        if (r.modifiers != modifiers || r.key != key)
            continue;
        if (!r.window)
            return false;
        static_cast<NullWindow*>(r.window)->DeliverHotKey(r.id);
        return true;
    }
    return false;
}

bool NullHotKeys::IsRegistered(unsigned id)
{
    const auto& all = Registrations();
    // Foreign entries have no window and never count, whatever their id.
    return std::any_of(all.begin(), all.end(), [id](const Registration& r) { return r.window && r.id == id; });
}

void NullHotKeys::Reset()
{
    Registrations().clear();
}

void NullHotKeys::Forget(const NullWindow& window)
{
    std::erase_if(Registrations(), [&](const Registration& r) { return r.window == &window; });
}

} // namespace malvory
