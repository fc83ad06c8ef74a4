// Which of the vector instructions the fast loops use the processor has,
// each asked once. Always false off x86-64, where only the plain loops build.
#pragma once

namespace png::cpu {

bool HasSsse3();  // byte shuffles
bool HasAvx2();   // 32-byte sums
bool HasPclmul(); // carry-less multiplies

} // namespace png::cpu
