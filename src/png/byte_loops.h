// Loops over a row's bytes that the filters and the row source run on every
// row, written with the processor's vector instructions where it has them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace png {

// How many of the n bytes of a and b are equal.
std::size_t CountEqual(const std::uint8_t* a, const std::uint8_t* b, std::size_t n);

// Adds to counts[v] how many of every step-th of the n bytes are v; the
// bytes counted.
std::size_t CountBytes(const std::uint8_t* p, std::size_t n, std::size_t step,
                       std::uint32_t counts[256]);

// The sum of the n bytes read as signed, each without its sign.
std::uint64_t SumAbs(const std::uint8_t* v, std::size_t n);

// Paeth's differences for bytes `from` to n of cur, whose left neighbour
// is bpp bytes back (in cur, and in prev for the row above) into out.
void PaethFrom(const std::uint8_t* cur, const std::uint8_t* prev, std::size_t bpp, std::size_t from,
               std::size_t n, std::uint8_t* out);

// Swaps the first and third byte of each of the `pels` three-byte pels of p.
void SwapRedBlue(std::uint8_t* p, std::size_t pels);

} // namespace png
