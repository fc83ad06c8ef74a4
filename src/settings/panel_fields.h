// Helpers the panel's sources share: writing its own fields, the name digits,
// and the texts of numbers.
#pragma once
#include "host/window.h"
#include <cstdint>
#include <string>

// Puts text into an entry field with the field's ignore flag set for the
// change notification that follows. The host sends that notification before
// SetItemText returns, changed text or not, so the handler always consumes it.
void SetOwnField(host::Hwnd hwnd, std::uint16_t id, const char* text, std::uint32_t& ignore);

// Puts a record's text into the path or the name field. The field shows bytes
// that are not UTF-8 as U+FFFD, so it remembers the bytes it was given.
void ShowText(host::Hwnd hwnd, std::uint16_t id, const char* text);
// The text the field stands for: the bytes ShowText gave it while the user has
// not changed what it shows, else what it shows now.
std::string FieldText(host::Hwnd hwnd, std::uint16_t id);

// Characters 7 and 8 of szOutName become sFileNbr as two digits. A character
// that they would cut in two gives way to "_".
void WriteNameDigits();
// sFileNbr as a signed decimal into field 263; with an ignore flag as SetOwnField.
void PutFileNbr(host::Hwnd hwnd, std::uint32_t* ignore = nullptr);
// Sets bar 264 from sFileNbr.
void ShowFileNbrBar(host::Hwnd hwnd);

// The file number field read as an unsigned decimal, limited to 0 to 99.
// False when the text holds no number; *value is then untouched.
bool ReadFileNbr(const char* text, std::int16_t* value);

// "%.*f" independent of the locale.
void FormatFixed(double value, int decimals, char* buffer, std::size_t size);
