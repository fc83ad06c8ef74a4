// Reads the rows of a region of the capture, one at a time, at one depth,
// with the region's first pel moved to the start of the row. Pels of the
// region that lie outside the bitmap read as black, so a region reaching past
// the edges never reads outside the image.
#pragma once
#include "writers/picture_view.h"
#include <cstddef>
#include <cstdint>
#include <memory>

class RegionReader {
  public:
    // Allocates the buffers for the view's region; null when all is well,
    // else what failed: no memory, a capture that cannot be read, or a depth
    // that cannot be fetched (fetchBits 1, 4, 8 or 24).
    const char* Open(const PictureView& view, std::int32_t fetchBits);

    // The region's w pels of capture row y, packed at the fetch depth, in a
    // row of RowBytes; valid until the next call. Below 8 bits the bits after
    // the last pel are zero; at 8 and 24 bits the padding carries no meaning.
    const std::uint8_t* Row(std::int32_t y);

    // Drops the rows fetched ahead: the capture's pels have changed (the
    // next band of the screen copied into it).
    void Forget() { held_ = 0; }

    std::size_t RowBytes() const { return regionBytes_; }
    // Colour that index i of a fetched row shows.
    host::Rgb Colour(std::int32_t i) const;
    // The index that stands for black: the darkest colour of the capture.
    std::uint8_t BlackIndex() const { return black_; }

  private:
    void FillBlack(std::int32_t from, std::int32_t to);
    bool Query(std::int32_t y, std::int32_t lines);
    // Capture row y, fetched with the rows after it; null when it cannot be read.
    const std::uint8_t* Line(std::int32_t y);

    PictureView view_;
    std::int32_t bits_ = 0, x0_ = 0, w_ = 0;
    std::size_t regionBytes_ = 0;
    std::size_t lineBytes_ = 0;                     // one fetched row
    std::int32_t batch_ = 1, first_ = 0, held_ = 0; // rows a query, and the rows held
    std::unique_ptr<std::uint8_t[]> line_, region_;
    std::unique_ptr<host::BitmapInfo> block_;
    std::unique_ptr<host::BitmapInfo12> block12_;
    std::uint8_t black_ = 0;
};
