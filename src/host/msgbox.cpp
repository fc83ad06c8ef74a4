#include "host/msgbox.h"

#include <cstdio>
#include <mutex>

namespace host {
namespace {
std::mutex gBoxMutex;
BoxHandler gBoxHandler;
} // namespace

void SetBoxHandler(BoxHandler handler) {
    std::lock_guard lock(gBoxMutex);
    gBoxHandler = std::move(handler);
}

std::uint32_t MessageBox(Hwnd parent, Hwnd owner, const char* text, const char* title,
                         std::uint16_t id, std::uint32_t style) {
    BoxRequest request{parent, owner, text ? text : "", title ? title : "", id, style};
    BoxHandler handler;
    {
        std::lock_guard lock(gBoxMutex);
        handler = gBoxHandler;
    }
    if (handler) return handler(request);
    std::fprintf(stderr, "%s: %s\n", request.title.c_str(), request.text.c_str());
    return (style & kBoxOk) ? kAnswerOk : kAnswerCancel;
}

} // namespace host
