// The decimal read rules shared by the profile and the command line.
#pragma once
#include <cstdint>

// Leading white space, an optional "+" or "-", then decimal digits up to the
// first other character. No digits give 0; an overflow wraps without a trap.
std::int32_t ReadInteger(const char* text);

// The standard decimal conversion (leading white space, sign, digits, point,
// exponent), independent of the process's locale. Text without a number gives 0.0,
// and so does "nan": it is no scale any writer could use.
double ReadDouble(const char* text);

// A double as "%f" writes it (six decimals), independent of the locale. buffer
// must hold kDoubleTextSize bytes: the largest double needs 317 characters.
inline constexpr int kDoubleTextSize = 330;
void FormatDouble(double value, char* buffer);
