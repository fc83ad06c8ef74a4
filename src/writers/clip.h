// The clipboard output: the region as a bitmap of the capture's depth, handed
// to the clipboard, which owns it from then on.
#pragma once
#include "host/window.h"
#include "writers/picture_view.h"
#include "writers/writer.h"

struct ClipOptions {
    host::Hab anchor = host::kNoAnchor; // the thread's registration it is written under
};

// Cuts the view's region out of the capture and puts it on the clipboard.
// Fails when there is no memory, no bitmap could be made, or the clipboard
// could not be opened (its contents then stay as they were). Progress in
// fifths; a stop asked for meanwhile does not end it early.
WriteResult SaveClip(const PictureView& picture, const ClipOptions& options,
                     WriteProgress& progress);
