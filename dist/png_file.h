// A picture written as a PNG file, for the desktop's icon themes.
#pragma once
#include "host/templates.h"

// Writes the picture enlarged by a whole factor (each pel a square of scale
// pels), its transparent index fully transparent. False when the file cannot
// be written whole.
bool WritePicturePng(const host::Picture& picture, int scale, const char* file);
