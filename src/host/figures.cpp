#include "host/figures.h"

#include <algorithm>
#include <cstdlib>

namespace host {
namespace {

constexpr std::int32_t kPeriod = kDashOn + kDashOff;

std::int32_t FloorMod(std::int64_t v, std::int32_t m) {
    const auto r = static_cast<std::int32_t>(v % m);
    return r < 0 ? r + m : r;
}

// Pels lo..hi (inclusive) of one axis, cut into dashes by their coordinate.
template <class Span> void Dashes(std::int32_t lo, std::int32_t hi, LineType type, Span span) {
    if (type == LineType::Solid) {
        span(lo, hi);
        return;
    }
    std::int64_t at = lo;
    while (at <= hi) {
        const std::int32_t phase = FloorMod(at, kPeriod);
        if (phase < kDashOn) {
            const std::int64_t end = std::min<std::int64_t>(hi, at + (kDashOn - 1 - phase));
            span(std::int32_t(at), std::int32_t(end));
            at = end + 1;
        } else {
            at += kPeriod - phase;
        }
    }
}

} // namespace

std::vector<Rect> LinePels(Point from, Point to, LineType type) {
    std::vector<Rect> out;
    if (from.y == to.y) {
        Dashes(std::min(from.x, to.x), std::max(from.x, to.x), type,
               [&](std::int32_t a, std::int32_t b) {
                   out.push_back({a, from.y, b + 1, from.y + 1});
               });
        return out;
    }
    if (from.x == to.x) {
        Dashes(std::min(from.y, to.y), std::max(from.y, to.y), type,
               [&](std::int32_t a, std::int32_t b) {
                   out.push_back({from.x, a, from.x + 1, b + 1});
               });
        return out;
    }
    // Any other slope, pel by pel; the dashes count the steps.
    const std::int64_t dx = std::llabs(std::int64_t(to.x) - from.x);
    const std::int64_t dy = -std::llabs(std::int64_t(to.y) - from.y);
    const std::int32_t sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    std::int64_t err = dx + dy;
    Point p = from;
    for (std::int64_t step = 0;; ++step) {
        if (type == LineType::Solid || step % kPeriod < kDashOn)
            out.push_back({p.x, p.y, p.x + 1, p.y + 1});
        if (p.x == to.x && p.y == to.y) break;
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.y += sy;
        }
    }
    return out;
}

std::vector<Rect> BoxOutlinePels(Point corner1, Point corner2) {
    const std::int32_t l = std::min(corner1.x, corner2.x), r = std::max(corner1.x, corner2.x);
    const std::int32_t b = std::min(corner1.y, corner2.y), t = std::max(corner1.y, corner2.y);
    std::vector<Rect> out;
    out.push_back({l, b, r + 1, b + 1}); // bottom row
    if (t > b) out.push_back({l, t, r + 1, t + 1});
    if (t - b > 1) {
        out.push_back({l, b + 1, l + 1, t});
        if (r > l) out.push_back({r, b + 1, r + 1, t});
    }
    return out;
}

} // namespace host
