// The program's own messages, shared with the hot-key library that posts most
// of them. Their parameters are not read.
#pragma once
#include "host/window.h"
#include <cstdint>

inline constexpr std::uint32_t GrabRequest = host::kAppMessageBase + 1;
inline constexpr std::uint32_t SelectionCancel = host::kAppMessageBase + 2;
inline constexpr std::uint32_t SelectionAccept = host::kAppMessageBase + 3;
inline constexpr std::uint32_t GrabReady = host::kAppMessageBase + 4;

// Pointer input while a partial-screen selection runs.
inline constexpr std::uint32_t SelectionPointerMoved = host::kAppMessageBase + 0x70;
inline constexpr std::uint32_t SelectionButton1Down = host::kAppMessageBase + 0x71;
inline constexpr std::uint32_t SelectionButton1Up = host::kAppMessageBase + 0x72;
inline constexpr std::uint32_t SelectionButton1Double = host::kAppMessageBase + 0x73;
inline constexpr std::uint32_t SelectionButton2Down = host::kAppMessageBase + 0x74;
inline constexpr std::uint32_t SelectionButton2Up = host::kAppMessageBase + 0x75;
inline constexpr std::uint32_t SelectionButton2Double = host::kAppMessageBase + 0x76;
