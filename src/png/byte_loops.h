// Loops over a row's bytes that the filters and the row source run on every
// row, written with the processor's vector instructions where it has them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace png {

// How many of the n bytes of a and b are equal.
std::size_t CountEqual(const std::uint8_t* a, const std::uint8_t* b, std::size_t n);

// Swaps the first and third byte of each of the `pels` three-byte pels of p.
void SwapRedBlue(std::uint8_t* p, std::size_t pels);

} // namespace png
