// The pels of the program's pictures: one 16-colour palette, one byte per pel,
// rows from the top down.
#pragma once
#include "host/types.h"
#include <cstdint>

namespace pictures {

inline constexpr int kIconSize = 32;
inline constexpr int kScreenSize = 68;
inline constexpr int kLogoWidth = 155;
inline constexpr int kLogoHeight = 67;
inline constexpr int kIconTransparent = 13; // magenta

extern const host::Rgb kPalette16[16];
extern const std::uint8_t kIconPels[kIconSize * kIconSize];
extern const std::uint8_t kScreenPels[kScreenSize * kScreenSize];
extern const std::uint8_t kLogoPels[kLogoWidth * kLogoHeight];

} // namespace pictures
