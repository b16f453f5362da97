/*
 * Integer point and rectangle value types; rectangles have half-open edges, so width is right
 * minus left.
 */
#pragma once

namespace malvory {

struct Point {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(Point, Point) = default;
};

// Left, top, right, bottom; right and bottom are one past the last pixel.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    // Example: {0, 0, 0, 5} is empty, as is any rectangle whose edges are inverted.
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    // A point on the right or bottom edge lies outside.
    constexpr bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    constexpr Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    // Example: FromSize(2, 3, 4, 5) gives {2, 3, 6, 8}.
    static constexpr Rect FromSize(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

} // namespace malvory
