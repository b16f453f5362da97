#include "ui/EditBuffer.h"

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
    m_text.insert(m_caret, text);
    m_caret += text.size();
    m_anchor = m_caret;
}

void EditBuffer::Backspace()
{
    if (HasSelection()) {
        DeleteSelection();
    } else if (m_caret > 0) {
        m_text.erase(--m_caret, 1);
        m_anchor = m_caret;
    }
}

void EditBuffer::DeleteForward()
{
    if (HasSelection())
        DeleteSelection();
    else if (m_caret < m_text.size())
        m_text.erase(m_caret, 1);
}

void EditBuffer::MoveTo(size_t position, Extend extend)
{
    m_caret = std::min(position, m_text.size());
    if (extend == Extend::No)
        m_anchor = m_caret;
}

void EditBuffer::MoveLeft(Extend extend)
{
    if (extend == Extend::No && HasSelection())
        MoveTo(Selection().first, Extend::No);
    else
        MoveTo(m_caret > 0 ? m_caret - 1 : 0, extend);
}

void EditBuffer::MoveRight(Extend extend)
{
    if (extend == Extend::No && HasSelection())
        MoveTo(Selection().second, Extend::No);
    else
        MoveTo(m_caret + 1, extend);
}

void EditBuffer::SelectAll()
{
    m_anchor = 0;
    m_caret = m_text.size();
}

} // namespace malvory
