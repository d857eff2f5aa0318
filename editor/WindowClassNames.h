// Names of the editor's private window classes. Classes are registered per
// module instance, so two modules using these names do not collide.
#pragma once

inline constexpr char kClassMain[] = "QuarnMain";
inline constexpr char kClassPotWithDisplay[] = "QuarnPotWithDisplay";
inline constexpr char kClassPot[] = "QuarnPot";
inline constexpr char kClassDisplay[] = "QuarnDisplay";
inline constexpr char kClassSlider[] = "QuarnSlider";
inline constexpr char kClassAbout[] = "QuarnAbout";

// The class table stores each name in 24 bytes, terminator included.
constexpr int kClassNameSize = 24;
static_assert(sizeof kClassPotWithDisplay <= kClassNameSize, "class names fit 24 bytes");
