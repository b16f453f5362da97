#pragma once

#include "platform/Geometry.h"

#include <algorithm>
#include <vector>

namespace malvory {

// A painter's nested clips (Painter::PushClip) in the window's coordinates, each within the one before it and
// the window at the bottom; the backends apply whichever is current.
class ClipStack {
public:
    explicit ClipStack(Rect window) : m_window(window) {}

    // Narrows the current clip to the rectangle; returns the clip now in force.
    Rect Push(Rect rect)
    {
        const Rect current = Current();
        const int left = std::max(current.left, rect.left);
        const int top = std::max(current.top, rect.top);
        // An empty clip stays where it was asked for; right and bottom never pass left and top.
        m_clips.push_back({left, top, std::max(left, std::min(current.right, rect.right)),
                           std::max(top, std::min(current.bottom, rect.bottom))});
        return m_clips.back();
    }

    // Gives back the clip before the latest Push; returns the clip now in force.
    Rect Pop()
    {
        if (!m_clips.empty())
            m_clips.pop_back();
        return Current();
    }

    Rect Current() const { return m_clips.empty() ? m_window : m_clips.back(); }
    // No clip but the window's own.
    bool IsWholeWindow() const { return m_clips.empty(); }

private:
    Rect m_window;
    std::vector<Rect> m_clips;
};

} // namespace malvory
