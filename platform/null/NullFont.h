#pragma once

#include "platform/Font.h"

namespace malvory {

// Fixed metrics, the same on every machine: each character is half the cell height wide (rounded down) and
// the ascent is four fifths of the cell.
class NullFont final : public Font {
public:
    explicit NullFont(FontSpec spec) : m_spec(std::move(spec)) {}

    int Height() const override { return m_spec.height; }
    int Ascent() const override { return m_spec.height * 4 / 5; }
    int CharacterWidth() const { return m_spec.height / 2; }
    const FontSpec& Spec() const { return m_spec; }

private:
    FontSpec m_spec;
};

} // namespace malvory
