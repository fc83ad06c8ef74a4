#include "settings/panel_fields.h"

#include "resources/ids.h"
#include "settings/settings.h"

#include <charconv>
#include <cstdio>
#include <cstring>

void SetOwnField(host::Hwnd hwnd, std::uint16_t id, const char* text, std::uint32_t& ignore) {
    ignore = 1;
    host::SetItemText(hwnd, id, text);
}

void WriteNameDigits() {
    const int n = CaptureSettings.sFileNbr < 0 ? 0 : CaptureSettings.sFileNbr % 100;
    char digits[3];
    std::snprintf(digits, sizeof digits, "%2.2d", n);
    CaptureSettings.szOutName[6] = digits[0];
    CaptureSettings.szOutName[7] = digits[1];
    CaptureSettings.szOutName[8] = '\0';
}

void PutFileNbr(host::Hwnd hwnd, std::uint32_t* ignore) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", CaptureSettings.sFileNbr);
    if (ignore)
        SetOwnField(hwnd, kIdFileNbr, text, *ignore);
    else
        host::SetItemText(hwnd, kIdFileNbr, text);
}

void ShowFileNbrBar(host::Hwnd hwnd) {
    host::SetScrollBar(hwnd, kIdFileNbrBar,
                       static_cast<std::int16_t>(99 - CaptureSettings.sFileNbr), 0, 99);
}

bool ReadFileNbr(const char* text, std::int16_t* value) {
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    if (*text < '0' || *text > '9') return false;
    unsigned long long n = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (n <= 99) n = n * 10 + static_cast<unsigned>(*text - '0');
    if (negative || n < 1) n = 0;
    if (n > 99) n = 99;
    *value = static_cast<std::int16_t>(n);
    return true;
}

void FormatFixed(double value, int decimals, char* buffer, std::size_t size) {
    const auto result =
        std::to_chars(buffer, buffer + size - 1, value, std::chars_format::fixed, decimals);
    *(result.ec == std::errc{} ? result.ptr : buffer) = '\0';
}
