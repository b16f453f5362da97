#pragma once

#include "common/Text.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace malvory {

// The text of a one-line edit field with its caret and selection; positions are code-unit indices, never
// inside a surrogate pair, which moves and is deleted as one character. The selection runs between the
// anchor and the caret. It holds at most kMaxPhraseLength units: what would go past them is cut off.
class EditBuffer {
public:
    enum class Extend { No, Yes };

    const std::wstring& Text() const { return m_text; }
    size_t Caret() const { return m_caret; }
    bool HasSelection() const { return m_anchor != m_caret; }
    // Start and end of the selection, start first.
    std::pair<size_t, size_t> Selection() const;
    std::wstring SelectedText() const;

    // Replaces the text, cut to the maximum length; the caret goes to the start with nothing selected.
    void SetText(std::wstring text);
    // Replaces the selection (or inserts at the caret) with as much of the text as fits the maximum length,
    // and puts the caret after what was inserted.
    void Insert(std::wstring_view text);
    // Deletes the selection, else the character before the caret.
    void Backspace();
    // Deletes the selection, else the character after the caret.
    void DeleteForward();
    // A position past the end goes to the end, one inside a pair to the pair's start.
    void MoveTo(size_t position, Extend extend);
    void MoveLeft(Extend extend);
    void MoveRight(Extend extend);
    void SelectAll();

private:
    void DeleteSelection();

    std::wstring m_text;
    size_t m_caret = 0;
    size_t m_anchor = 0;
};

} // namespace malvory
