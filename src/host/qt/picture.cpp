/*
 * Expands a picture of one-byte palette indices, its rows packed without padding, into an image of
 * opaque or clear pixels; a picture without size or pels gives a null image, which DrawPicture
 * takes as nothing to draw.
 */
#include "host/qt/picture.h"

namespace host::qt {

QImage ToImage(const Picture& picture) {
    if (picture.width <= 0 || picture.height <= 0 || !picture.pels) return {};
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    const std::size_t colours = picture.palette.size();
    for (int y = 0; y < picture.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::uint8_t* src = picture.pels + static_cast<std::size_t>(y) * picture.width;
        for (int x = 0; x < picture.width; ++x) {
            std::uint8_t index = src[x];
            // With a palette of 16 colours, an index of 16 or more turns clear instead of reading
            // past the table.
            if (index == picture.transparent || index >= colours) {
                line[x] = 0;
                continue;
            }
            line[x] = 0xFF000000u | picture.palette[index];
        }
    }
    return image;
}

} // namespace host::qt
