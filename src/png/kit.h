// What one encoding thread works with, kept from picture to picture.
#pragma once
#include "png/deflate_streams.h"
#include "png/deflater.h"
#include "png/row_filter.h"

namespace png {

struct Kit {
    RowFilter filter;
    Bytes prev, cur, filtered, spare;
    Streams z;
    Deflater own;
};

} // namespace png
