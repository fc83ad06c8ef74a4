// A wl_shm buffer: memory shared with the compositor, of one size and form,
// kept while it fits.
#pragma once
#include <wayland-client.h>

#include <cstddef>
#include <cstdint>

namespace host::wayland {

class ShmBuffer {
  public:
    ShmBuffer() = default;
    ~ShmBuffer() { Drop(); }
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;
    ShmBuffer(ShmBuffer&& other) noexcept { *this = static_cast<ShmBuffer&&>(other); }
    ShmBuffer& operator=(ShmBuffer&& other) noexcept;

    bool Fits(std::uint32_t format, std::int32_t w, std::int32_t h, std::int32_t stride) const {
        return buffer_ && format == format_ && w == width_ && h == height_ && stride == stride_;
    }
    // False when the memory cannot be had.
    bool Make(wl_shm* shm, std::uint32_t format, std::int32_t w, std::int32_t h,
              std::int32_t stride);

    wl_buffer* buffer() const { return buffer_; }
    const std::uint8_t* pels() const { return map_; }
    std::uint8_t* pels() { return map_; }
    std::int32_t stride() const { return stride_; }

  private:
    void Drop();
    wl_buffer* buffer_ = nullptr;
    std::uint8_t* map_ = nullptr;
    std::size_t bytes_ = 0;
    std::uint32_t format_ = 0;
    std::int32_t width_ = 0, height_ = 0, stride_ = 0;
};

} // namespace host::wayland
