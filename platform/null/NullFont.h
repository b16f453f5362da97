#pragma once

#include "platform/Font.h"

namespace malvory {

// Fixed metrics, the same on every machine: each character is half the cell height wide (rounded down) and
// the ascent is four fifths of the cell.
class NullFont final : public Font {
public:
    explicit NullFont(FontRequest request) : m_request(std::move(request)) {}

    int Height() const override { return m_request.height; }
    int Ascent() const override { return m_request.height * 4 / 5; }
    int CharacterWidth() const { return m_request.height / 2; }

private:
    FontRequest m_request;
};

} // namespace malvory
