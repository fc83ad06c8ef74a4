#include "shell/picked_frame.h"

#include <charconv>
#include <cstdint>

namespace {

constexpr char kFrameWord[] = "--frame=";

bool ReadFrame(const std::string& text, host::Rect* frame) {
    std::int32_t v[4] = {};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && (at == end || *at++ != ',')) return false;
        const auto read = std::from_chars(at, end, v[i]);
        if (read.ec != std::errc{}) return false;
        at = read.ptr;
    }
    if (at != end) return false;
    *frame = {v[0], v[1], v[2], v[3]};
    return true;
}

} // namespace

std::string FrameWord(const host::Rect& frame) {
    return kFrameWord + std::to_string(frame.left) + "," + std::to_string(frame.bottom) + "," +
           std::to_string(frame.right) + "," + std::to_string(frame.top);
}

bool TakeFrameWord(std::vector<std::string>* words, std::optional<host::Rect>* frame,
                   std::string* why) {
    std::vector<std::string> rest;
    for (const std::string& word : *words) {
        if (word.rfind(kFrameWord, 0) != 0) {
            rest.push_back(word);
            continue;
        }
        host::Rect read;
        if (!ReadFrame(word.substr(sizeof kFrameWord - 1), &read)) {
            *why = "\"" + word + "\" names no window frame";
            return false;
        }
        *frame = read;
    }
    *words = std::move(rest);
    return true;
}
