/*
 * Keeps the text, caret and selection of a one-line field consistent. Every edit either deletes
 * the selected range first or collapses the anchor onto the caret. Positions pass through the
 * character helpers, so they land on character boundaries.
 */
#include "ui/EditBuffer.h"

#include "common/TextCodec.h"

#include <algorithm>

namespace malvory {

std::pair<size_t, size_t> EditBuffer::Selection() const
{
    return {std::min(m_anchor, m_caret), std::max(m_anchor, m_caret)};
}

std::wstring EditBuffer::SelectedText() const
{
    auto [start, end] = Selection();
    return m_text.substr(start, end - start);
}

void EditBuffer::SetText(std::wstring text)
{
    m_text = std::move(text);
    // Each replacement is cut to the limit, so later inserts start from text that already fits.
    m_text.resize(CutToLength(m_text, kMaxPhraseLength).size());
    m_caret = m_anchor = 0;
}

void EditBuffer::DeleteSelection()
{
    auto [start, end] = Selection();
    m_text.erase(start, end - start);
    m_caret = m_anchor = start;
}

void EditBuffer::Insert(std::wstring_view text)
{
    DeleteSelection();
    // The room left after the deletion. With room for five more units, a ten-unit paste keeps only
    // its first five; the min keeps the subtraction from wrapping below zero.
    text = CutToLength(text, kMaxPhraseLength - std::min(m_text.size(), kMaxPhraseLength));
    m_text.insert(m_caret, text);
    m_caret += text.size();
    m_anchor = m_caret;
}

void EditBuffer::Backspace()
{
    if (HasSelection()) {
        DeleteSelection();
    } else if (m_caret > 0) {
        // The previous character may be two units, and both are erased together.
        const size_t previous = PreviousCharacter(std::wstring_view(m_text), m_caret);
        m_text.erase(previous, m_caret - previous);
        m_caret = m_anchor = previous;
    }
}

void EditBuffer::DeleteForward()
{
    if (HasSelection())
        DeleteSelection();
    else if (m_caret < m_text.size())
        m_text.erase(m_caret, NextCharacter(std::wstring_view(m_text), m_caret) - m_caret);
}

void EditBuffer::MoveTo(size_t position, Extend extend)
{
    m_caret = CharacterStart(std::wstring_view(m_text), position);
    if (extend == Extend::No)
        m_anchor = m_caret;
}

void EditBuffer::MoveLeft(Extend extend)
{
    // Without Shift, a selection collapses to its left end instead of moving one character past
    // it.
    if (extend == Extend::No && HasSelection())
        MoveTo(Selection().first, Extend::No);
    else
        MoveTo(PreviousCharacter(std::wstring_view(m_text), m_caret), extend);
}

void EditBuffer::MoveRight(Extend extend)
{
    if (extend == Extend::No && HasSelection())
        MoveTo(Selection().second, Extend::No);
    else
        MoveTo(NextCharacter(std::wstring_view(m_text), m_caret), extend);
}

void EditBuffer::SelectAll()
{
    m_anchor = 0;
    // The caret, not the anchor, ends at the text's end, so a following Shift move shrinks the
    // selection from there.
    m_caret = m_text.size();
}

} // namespace malvory
