#pragma once

#include "platform/Painter.h"
#include "platform/Window.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace malvory {

// What the windows of every backend keep of each other: the parent (or owner), the children, and which
// control of a top-level has the keyboard focus. `Derived` answers `bool IsChildWindow() const` (a control
// inside its parent, as opposed to a top-level) and `WindowEvents& Events() const`.
template <typename Derived> class WindowTree {
public:
    // The window's top-level: itself, or the first ancestor that is not a control; nullptr for a control whose
    // parent is gone.
    Derived* TopLevel() { return const_cast<Derived*>(std::as_const(*this).TopLevel()); }
    const Derived* TopLevel() const
    {
        const Derived* w = Self();
        while (w && w->IsChildWindow())
            w = w->m_parent;
        return w;
    }

protected:
    // A focus change made by TakeFocus, told to the windows by TellFocus once the system's focus has moved.
    struct FocusMove {
        Derived* previous = nullptr;
        Derived* current = nullptr;
    };

    explicit WindowTree(Derived* parent) : m_parent(parent) {}
    ~WindowTree() = default;
    WindowTree(const WindowTree&) = delete;
    WindowTree& operator=(const WindowTree&) = delete;

    // Enters the window among its parent's children, once it exists.
    void JoinParent()
    {
        if (m_parent)
            m_parent->m_children.push_back(Self());
    }

    // Takes the window out of its top-level's focus and its parent's children, and orphans its own children;
    // the derived destructor calls it. The parent stays known: a control whose parent lives on still has a
    // native window of its own to destroy.
    void LeaveTree()
    {
        if (Derived* top = TopLevel(); top && top != Self() && top->m_focusChild == Self())
            top->m_focusChild = nullptr;
        for (Derived* child : m_children)
            child->m_parent = nullptr;
        m_children.clear();
        if (m_parent)
            std::erase(m_parent->m_children, Self());
    }

    // Makes this window the one its top-level's keys go to (for the top-level itself: none of its controls).
    // Nothing changes for a control without a top-level.
    FocusMove TakeFocus()
    {
        Derived* top = TopLevel();
        if (!top)
            return {};
        FocusMove move{top->m_focusChild, top == Self() ? nullptr : Self()};
        top->m_focusChild = move.current;
        return move;
    }

    static void TellFocus(const FocusMove& move)
    {
        if (move.previous == move.current)
            return;
        if (move.previous)
            move.previous->Events().OnFocusChanged(false);
        if (move.current)
            move.current->Events().OnFocusChanged(true);
    }

    bool IsFocused() const
    {
        const Derived* top = TopLevel();
        return top && (top == Self() || top->m_focusChild == Self());
    }

    // Where the keys of this window's top-level go: its focused control, or the top-level.
    Derived& KeyTarget()
    {
        Derived* top = TopLevel();
        if (!top)
            return *Self();
        return top->m_focusChild ? *top->m_focusChild : *top;
    }

    // A control has no background of its own: its ancestors' show where it does not draw. Paints them, the
    // nearest first, each at its place relative to this window.
    void PaintAncestorBackgrounds(Painter& painter) const
    {
        if (!Self()->IsChildWindow())
            return;
        std::vector<const Derived*> ancestors;
        for (const Derived* a = m_parent; a; a = a->IsChildWindow() ? a->m_parent : nullptr)
            ancestors.push_back(a);
        const Rect own = Self()->GetRect();
        Point offset{own.left, own.top};
        for (const Derived* a : ancestors) {
            painter.SetOrigin({-offset.x, -offset.y});
            a->Events().OnEraseBackground(painter);
            if (a->IsChildWindow()) {
                const Rect rect = a->GetRect();
                offset = {offset.x + rect.left, offset.y + rect.top};
            }
        }
        painter.SetOrigin({0, 0});
    }

    Derived* m_parent;
    std::vector<Derived*> m_children;
    // A top-level's control with the keyboard focus; nullptr while the top-level has it itself.
    Derived* m_focusChild = nullptr;

private:
    Derived* Self() { return static_cast<Derived*>(this); }
    const Derived* Self() const { return static_cast<const Derived*>(this); }
};

} // namespace malvory
