#include "run_length.h"

#include <algorithm>

bool UnpackRunLength(const Bytes& packed, Bytes& out) {
    for (std::size_t i = 0; i < packed.size();) {
        const int count = packed[i++];
        if (count == 0 || count == 0x80) return false;
        if (count < 0x80) {
            if (i + std::size_t(count) > packed.size()) return false;
            out.insert(out.end(), packed.begin() + long(i), packed.begin() + long(i) + count);
            i += std::size_t(count);
        } else {
            if (i >= packed.size()) return false;
            out.insert(out.end(), std::size_t(count - 0x80), packed[i++]);
        }
    }
    return true;
}

Bytes PackByTheRule(const Bytes& in) {
    Bytes out;
    const std::size_t n = in.size();
    auto literal = [&](std::size_t from, std::size_t to) {
        for (; from < to; from += 127) {
            const std::size_t k = std::min<std::size_t>(127, to - from);
            out.push_back(std::uint8_t(k));
            out.insert(out.end(), in.begin() + long(from), in.begin() + long(from + k));
        }
    };
    std::size_t a = 0;
    while (a < n) {
        std::size_t c = a, e = a;
        bool found = false;
        for (; c + 1 < n; ++c) {
            for (e = c; e + 1 < n && in[e + 1] == in[c]; ++e) {
            }
            if (e - c >= 3) {
                found = true;
                break;
            }
        }
        if (!found) {
            literal(a, n);
            break;
        }
        literal(a, c);
        for (std::size_t left = e - c + 1; left > 0;) {
            const std::size_t k = std::min<std::size_t>(127, left);
            out.push_back(std::uint8_t(0x80 + k));
            out.push_back(in[c]);
            left -= k;
        }
        a = e + 1;
    }
    return out;
}
