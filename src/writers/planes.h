// Rows of pels into planes of one byte per pel: the colour planes of
// blue-green-red pels, or a table's value for each index.
#pragma once
#include <cstdint>

void SplitPlanes(const std::uint8_t* bgr, std::int32_t w, std::uint8_t* red, std::uint8_t* green,
                 std::uint8_t* blue);

// out[x] = table[index[x]] for the w pels of a row.
void LookUpPlane(const std::uint8_t* index, std::int32_t w, const std::uint8_t table[256],
                 std::uint8_t* out);

// The colour planes of the w indices of a row, from a table of 0x00RRGGBB.
void LookUpPlanes(const std::uint8_t* index, std::int32_t w, const std::uint32_t colours[256],
                  std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue);
