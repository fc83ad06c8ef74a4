// Counts what operator new hands out, so a benchmark can report the extra
// memory a writer takes beside the capture.
#pragma once
#include <cstddef>

void ResetAllocationPeak(); // the peak starts again from what is live now
std::size_t
AllocationPeakAbove(); // highest live bytes since the reset, less the live bytes at reset
