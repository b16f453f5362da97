#pragma once

#include <string_view>

namespace malvory {

inline constexpr std::wstring_view kAppName = L"Malvory";
// Put before the name in the title when the program runs with administrator rights.
inline constexpr std::wstring_view kAdminPrefix = L"[A] ";
// The terminal's size; the learning and settings windows take it too.
inline constexpr int kWindowWidth = 450;
inline constexpr int kWindowHeight = 250;
inline constexpr int kSplashWidth = 450;
inline constexpr int kSplashHeight = 250;
// Whether the splash shows its picture rather than a plain background.
inline constexpr bool kSplashImage = true;

} // namespace malvory
