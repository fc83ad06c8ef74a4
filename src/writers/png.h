// The PNG file: the region's exact pels, 24-bit colour as RGB and the
// capture's indexed depths with its palette, packed on several threads.
#pragma once
#include "writers/picture_view.h"
#include "writers/writer.h"

struct PngOptions {
    unsigned threads = 0; // 0: as many as the machine has
};

// Writes the view's region; a step as each strip of rows is in the file.
// Fails (and leaves no file) when a buffer, a thread, the file or a write
// fails, or the capture's depth does not fit the format. A stopped PNG is a
// whole picture of the rows done, kept or removed as the target says.
WriteResult SavePNG(const PictureView& picture, const FileTarget& file, const PngOptions& options,
                    WriteProgress& progress);
