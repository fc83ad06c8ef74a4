// A file output written from bands of the picture's rows as they are copied,
// for a grab that keeps no whole picture: every output of the grab takes each
// band before the next is copied, so all hold the same pels.
#pragma once
#include "writers/picture_view.h"
#include "writers/writer.h"

#include <cstdint>
#include <memory>

// The order the bands come in: up from the picture's bottom row, or down
// from its top row.
enum class BandOrder { Up, Down };

class BandWriter {
  public:
    virtual ~BandWriter() = default;
    // The next band: the rows of band.region are rows low to low + h - 1 of
    // the picture (row 0 at its bottom). False when the output has failed;
    // End then tells why.
    virtual bool Take(const PictureView& band, std::int32_t low) = 0;
    // After the last band, or with `stopped` after the bands it took: the
    // file ends as its whole writer ends it then.
    virtual WriteResult End(bool stopped) = 0;
};

// What a band writer is opened with: the picture's size and colours (a view
// of the whole region, whose pels are not read) and its file.
struct BandTarget {
    const PictureView& picture;
    FileTarget file;
    BandOrder order;
};

// The file writers that can take bands. One that cannot start (its whole
// writer's reasons) takes no band, and its End tells why; null when there is
// no memory for the writer itself.
std::unique_ptr<BandWriter> OpenBmpBands(const BandTarget& target);
std::unique_ptr<BandWriter> OpenPngBands(const BandTarget& target, unsigned threads);
