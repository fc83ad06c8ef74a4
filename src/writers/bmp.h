// The BMP file: uncompressed, 12-byte header, at the capture's own depth.
#pragma once
#include "writers/picture_view.h"
#include "writers/writer.h"

// Writes the view's region; a step after every row. Fails (and leaves no
// file) when a buffer, the file or a write fails, or the region or the
// capture's depth does not fit the format.
WriteResult SaveBMP(const PictureView& picture, const FileTarget& file, WriteProgress& progress);
