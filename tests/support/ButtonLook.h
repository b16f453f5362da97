#pragma once

// What a flat button showed, read from the null backend's record of its latest paint.

#include "platform/null/NullBackend.h"
#include "ui/Control.h"

#include <algorithm>
#include <optional>

namespace malvory {

// The colours a flat button showed in its latest paint: the first fill is its face, the text run its text and
// the last fill its frame.
inline std::optional<ControlColours> ButtonLook(const NullWindow& button)
{
    const auto& calls = button.LastPaint();
    const Rect client{0, 0, button.GetRect().Width(), button.GetRect().Height()};
    auto face = std::find_if(calls.begin(), calls.end(), [&](const PaintCall& call) {
        return call.kind == PaintCall::Kind::Fill && call.rect == client;
    });
    auto text = std::find_if(calls.begin(), calls.end(),
                             [](const PaintCall& call) { return call.kind == PaintCall::Kind::Text; });
    auto frame = std::find_if(calls.rbegin(), calls.rend(),
                              [](const PaintCall& call) { return call.kind == PaintCall::Kind::Fill; });
    if (face == calls.end() || text == calls.end() || frame == calls.rend())
        return std::nullopt;
    return ControlColours{text->colour, face->colour, face->colour, frame->colour};
}

} // namespace malvory
