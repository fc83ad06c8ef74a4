// A request's message on the channel of requests: "GRAB 1 <n>" and the n
// words, one a line, each with "\" and line ends escaped; a bare "GRAB" asks
// with no words. The same escaping carries the holder's file names and reasons.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace host {

// A request carries at most this many words (its options), each at most this
// long; a request beyond either is refused whole, as is any malformed one.
inline constexpr std::size_t kMaxRequestWords = 64;
inline constexpr std::size_t kMaxRequestWordBytes = 4096;

// "\" as "\\", a line end as "\n", so that any text is one line.
std::string Escaped(const std::string& text);
// The text back; a "\" before anything else stands for that character.
std::string Unescaped(const std::string& text);

// The message asking with `words`, its lines joined by line ends and without
// the last one; false (with *why) beyond kMaxRequestWords words of
// kMaxRequestWordBytes each, or for a word holding a zero byte.
bool AskMessage(const std::vector<std::string>& words, std::string* message, std::string* why);

enum class AskRead {
    More,      // no whole request yet, and nothing wrong so far
    Asked,     // a whole request, its words in *words
    Malformed, // no request (*why says why); anything after a request counts as this too
};
// Reads what a connection has said so far, its last line ended.
AskRead ReadAsk(const std::string& said, std::vector<std::string>* words, std::string* why);

} // namespace host
