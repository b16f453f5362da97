#pragma once

// Helpers of the headless window tests: the null backend's records read as a person sees them.

#include "app/desktop/Appearance.h"
#include "config/SkinColours.h"
#include "platform/null/NullBackend.h"

#include <algorithm>
#include <optional>
#include <string>

namespace malvory {

// Every colour slot different, so that a colour tells which slot painted it.
inline void UseDistinctColours(SkinColours& skin)
{
    for (size_t i = 0; i < kSkinColourCount; ++i)
        skin.colours[i] = Colour{static_cast<std::uint8_t>(10 + 7 * i), static_cast<std::uint8_t>(200 - 5 * i),
                                 static_cast<std::uint8_t>(3 * i)};
}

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
