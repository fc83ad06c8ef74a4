// Screen copies of the simulated display, handed over in the forms a display
// server hands them: index bytes at 8 bits and below, and true colour in four
// or three bytes a pel.
#pragma once
#include "host/desktop.h"

#include <cstdint>
#include <memory>

namespace host::sim {

// How a 24-bit framebuffer is handed over: four bytes a pel (blue, green,
// red, unused), as most servers give it, or three.
enum class TrueColourPels : std::uint8_t { Four, Three };

// A buffer whose Fill copies the whole of Display(). Fill fails for a display
// of no pels or of a depth other than 1, 4, 8 or 24.
std::unique_ptr<ScreenBuffer> OpenScreenBuffer(TrueColourPels form);

} // namespace host::sim
