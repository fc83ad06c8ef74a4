// The simulated desktop's display: a framebuffer of any depth (1, 4, 8 or 24
// bits per pel) with its real colours, for tests without a display server.
#pragma once
#include "host/types.h"
#include <cstdint>
#include <vector>

namespace host::sim {

struct SimDisplay {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitCount = 24;
    std::vector<Rgb> realColours;   // colour of each pel value, index order
    std::vector<std::uint8_t> pels; // bottom-up lines padded to 4 bytes
};

// Makes the simulated display the one the host reports (bit count and real
// colours) and clears its framebuffer to pel value 0.
void InstallDisplay(std::int32_t width, std::int32_t height, std::int32_t bitCount,
                    std::vector<Rgb> realColours);
// Back to the host's default display answer.
void RemoveDisplay();

SimDisplay& Display();

// The pel value at x, y (lower-left origin): an index below 24 bits, else
// 0x00RRGGBB. Outside the framebuffer: 0, and setting does nothing.
std::uint32_t PelAt(std::int32_t x, std::int32_t y);
void SetPel(std::int32_t x, std::int32_t y, std::uint32_t value);
// The colour a pel value shows: the real colour of an index, or the value itself.
Rgb ColourOf(std::uint32_t value);

} // namespace host::sim
