#pragma once

namespace malvory {

// The display's dots per inch as the desktop publishes them in the X resources (the `Xft.dpi` line that GNOME,
// KDE and Xfce set, read from the text of the root window's RESOURCE_MANAGER): rounded to a whole number;
// 96 when the text is missing, names no Xft.dpi, or gives something other than a number of 48 to 960.
int XftDpiOf(const char* resources);

} // namespace malvory
