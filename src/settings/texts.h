// The record's texts of fixed capacity. They hold bytes as the user gave them,
// mostly UTF-8: a text is never cut inside a character, and a directory or a
// command that does not fit is refused whole, since a cut one names another.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The length of the longest start of text that has at most max bytes and does
// not end inside a UTF-8 character. Bytes that are not UTF-8 count one each.
std::size_t FitLength(std::string_view text, std::size_t max);

// Copies text into field (size bytes, terminating zero included) when it fits
// whole and holds no zero byte. False, with the field untouched, otherwise.
bool TakeWhole(char* field, std::size_t size, std::string_view text);

// A directory as a shell user means it: "~" and "~/..." at its start stand for
// the home directory; anything else is taken as it stands.
std::string WithHome(std::string_view path);

// A base name into szOutName's kOutNameSize bytes: its first 8 bytes, fewer
// rather than part of a character. A name holding "/" or a zero byte would put
// the files in another directory: false, with the field untouched.
bool TakeName(char* field, std::string_view text);

// A dated names' pattern into szDatePattern's kDatePatternSize bytes, whole.
// An empty one would name hidden files, and one holding "/" would put them in
// another directory: false, with the field untouched, as for one too long.
bool TakePattern(char* field, std::string_view text);
