#include "host/sim/screen_buffer.h"

#include "host/bitmap.h"
#include "host/sim/display.h"

#include <cstring>
#include <vector>

namespace host::sim {
namespace {

class SimScreenBuffer final : public ScreenBuffer {
  public:
    explicit SimScreenBuffer(TrueColourPels form) : form_(form) {}

    bool Fill(const CopyWish&) override {
        const SimDisplay& d = Display();
        if (d.width <= 0 || d.height <= 0) return false;
        picture_ = ScreenPicture{};
        if (d.bitCount == 24) return FillTrueColour(d);
        if (d.bitCount != 1 && d.bitCount != 4 && d.bitCount != 8) return false;
        // Below 8 bits a server still gives one index a byte.
        const std::size_t stride = ScanLineBytes(8, d.width);
        pels_.assign(stride * std::size_t(d.height), 0);
        for (std::int32_t y = 0; y < d.height; ++y)
            for (std::int32_t x = 0; x < d.width; ++x)
                pels_[stride * std::size_t(y) + std::size_t(x)] = std::uint8_t(PelAt(x, y));
        Describe(d, stride, 8);
        return true;
    }

    ScreenPicture Picture() const override { return picture_; }
    // The simulated screen changes only when a test changes it.
    bool Hold(bool) override { return true; }

  private:
    bool FillTrueColour(const SimDisplay& d) {
        const std::size_t from = ScanLineBytes(24, d.width);
        if (form_ == TrueColourPels::Three) {
            pels_ = d.pels;
            Describe(d, from, 24);
        } else {
            const std::size_t stride = std::size_t(d.width) * 4;
            pels_.assign(stride * std::size_t(d.height), 0);
            for (std::int32_t y = 0; y < d.height; ++y) {
                const std::uint8_t* src = d.pels.data() + from * std::size_t(y);
                std::uint8_t* dst = pels_.data() + stride * std::size_t(y);
                for (std::int32_t x = 0; x < d.width; ++x, src += 3, dst += 4)
                    std::memcpy(dst, src, 3);
            }
            Describe(d, stride, 32);
        }
        picture_.redMask = 0xFF0000;
        picture_.greenMask = 0xFF00;
        picture_.blueMask = 0xFF;
        return true;
    }

    void Describe(const SimDisplay& d, std::size_t stride, std::int32_t bits) {
        picture_.bottom = pels_.data();
        picture_.stride = static_cast<std::ptrdiff_t>(stride);
        picture_.width = d.width;
        picture_.height = d.height;
        picture_.bitsPerPel = bits;
    }

    TrueColourPels form_;
    std::vector<std::uint8_t> pels_;
    ScreenPicture picture_;
};

} // namespace

std::unique_ptr<ScreenBuffer> OpenScreenBuffer(TrueColourPels form) {
    return std::make_unique<SimScreenBuffer>(form);
}

} // namespace host::sim
