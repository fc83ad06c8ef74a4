// The screen read a band of rows at a time, for a grab that keeps no whole
// picture: each band is copied into a bitmap of its own size (the pointer
// drawn in) and handed on before the next is copied, the screen held still
// meanwhile so that all the bands show one moment.
#pragma once
#include "capture/capture_bitmap.h"
#include "settings/settings.h"
#include "writers/band_writer.h"
#include "writers/picture_view.h"

#include <cstdint>
#include <functional>

enum class BandsRead {
    Done,       // every band was handed on
    Stopped,    // the taker asked for no more
    Unreadable, // a band could not be copied
    Whole,      // the desktop copies only whole pictures, or no bitmap could be made
};

// Takes the next band: band.region is rows low to low + h - 1 of the region
// (row 0 at its bottom). False asks for no more.
using TakeBand = std::function<bool(const PictureView& band, std::int32_t low)>;

// Rows a band holds for a region `width` pels wide: about a MiB of pels, so
// that a band costs little memory and the copy few round trips.
std::int32_t BandRowsFor(std::int32_t width);

// Reads `region` of the screen (the screen's coordinates) in bands of `rows`
// (cut to the region's height), the last band the short one, with the
// display's colours as they are now and the pointer drawn in where s.MousePtr
// is set. `start` is called once the screen is held, before the first band;
// false from it reads nothing (Stopped).
BandsRead ReadScreenBands(const Settings& s, const CaptureRegionRecord& region, std::int32_t rows,
                          BandOrder order, const std::function<bool()>& start,
                          const TakeBand& take);
