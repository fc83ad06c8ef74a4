/*
 * Replaces the global operator new and delete with versions over malloc that keep a running total
 * of live bytes and its peak. Each block carries its requested size in a header, from which its
 * release takes the amount to subtract. Direct malloc calls are not counted.
 */
#include "counting_alloc.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> gLive{0}, gPeak{0}, gBase{0};
// As large as the strictest basic alignment, so the pointer past the header stays as aligned as
// malloc's own.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t n) {
    auto* p = static_cast<unsigned char*>(std::malloc(n + kHeader));
    if (!p) return nullptr;
    *reinterpret_cast<std::size_t*>(p) = n;
    const std::size_t live = gLive.fetch_add(n) + n;
    // A failed exchange reloads peak, so the loop ends once another thread has stored a value at
    // least as high.
    for (std::size_t peak = gPeak.load();
         live > peak && !gPeak.compare_exchange_weak(peak, live);) {
    }
    return p + kHeader;
}

void Release(void* q) {
    if (!q) return;
    auto* p = static_cast<unsigned char*>(q) - kHeader;
    gLive.fetch_sub(*reinterpret_cast<std::size_t*>(p));
    std::free(p);
}
} // namespace

void ResetAllocationPeak() {
    gBase = gLive.load();
    gPeak = gLive.load();
}

// With 100 bytes live at the reset, then 50 taken and freed and 30 taken, this gives 50.
std::size_t AllocationPeakAbove() {
    return gPeak.load() - gBase.load();
}

void* operator new(std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
