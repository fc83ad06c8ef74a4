#include "host/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <utility>

namespace host::wayland {

ShmBuffer& ShmBuffer::operator=(ShmBuffer&& other) noexcept {
    if (this == &other) return *this;
    Drop();
    buffer_ = std::exchange(other.buffer_, nullptr);
    map_ = std::exchange(other.map_, nullptr);
    bytes_ = other.bytes_, format_ = other.format_;
    width_ = other.width_, height_ = other.height_, stride_ = other.stride_;
    return *this;
}

bool ShmBuffer::Make(wl_shm* shm, std::uint32_t format, std::int32_t w, std::int32_t h,
                     std::int32_t stride) {
    Drop();
    bytes_ = std::size_t(stride) * std::size_t(h);
    const int fd = memfd_create("glimmet-screen", MFD_CLOEXEC);
    if (fd < 0) return false;
    if (ftruncate(fd, off_t(bytes_)) != 0) {
        close(fd);
        return false;
    }
    void* map = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        close(fd);
        return false;
    }
    map_ = static_cast<std::uint8_t*>(map);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, std::int32_t(bytes_));
    buffer_ = wl_shm_pool_create_buffer(pool, 0, w, h, stride, format);
    wl_shm_pool_destroy(pool); // the buffer keeps what it needs
    close(fd);
    format_ = format, width_ = w, height_ = h, stride_ = stride;
    return true;
}

void ShmBuffer::Drop() {
    if (buffer_) wl_buffer_destroy(buffer_);
    if (map_) munmap(map_, bytes_);
    buffer_ = nullptr, map_ = nullptr;
}

} // namespace host::wayland
