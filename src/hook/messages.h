// The program's own messages, shared with the hot-key library that posts most
// of them. Only the selection's pointer messages carry a parameter.
#pragma once
#include "host/window.h"
#include <cstdint>

inline constexpr std::uint32_t GrabRequest = host::kAppMessageBase + 1;
inline constexpr std::uint32_t SelectionCancel = host::kAppMessageBase + 2;
inline constexpr std::uint32_t SelectionAccept = host::kAppMessageBase + 3;
inline constexpr std::uint32_t GrabReady = host::kAppMessageBase + 4;

// Pointer input while a partial-screen selection runs; mp1 is where the
// pointer was (PointParam).
inline constexpr std::uint32_t SelectionPointerMoved = host::kAppMessageBase + 0x70;
inline constexpr std::uint32_t SelectionButton1Down = host::kAppMessageBase + 0x71;
inline constexpr std::uint32_t SelectionButton1Up = host::kAppMessageBase + 0x72;
inline constexpr std::uint32_t SelectionButton1Double = host::kAppMessageBase + 0x73;
inline constexpr std::uint32_t SelectionButton2Down = host::kAppMessageBase + 0x74;
inline constexpr std::uint32_t SelectionButton2Up = host::kAppMessageBase + 0x75;
inline constexpr std::uint32_t SelectionButton2Double = host::kAppMessageBase + 0x76;

inline constexpr host::MsgParam PointParam(host::Point p) {
    return host::MakeParam(static_cast<std::uint16_t>(p.x), static_cast<std::uint16_t>(p.y));
}
inline constexpr host::Point ParamPoint(host::MsgParam mp) {
    return {static_cast<std::int16_t>(host::LowWord(mp)), static_cast<std::int16_t>(host::HighWord(mp))};
}
