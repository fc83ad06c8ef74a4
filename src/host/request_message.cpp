/*
 * Turns a request into one string and reads it back from the bytes a connection has said so far.
 * AskMessage writes a head with the word count and sets a line end before each escaped word, so
 * one more line end must follow the message before ReadAsk can answer Asked. ReadAsk keeps no
 * state: it starts from the first byte at each call, so after More the caller calls again with the
 * whole text, old bytes included. Request words go through the strict UnescapedWord, while
 * Unescaped takes any text.
 */
#include "host/request_message.h"

#include <cstddef>

namespace host {
namespace {

constexpr char kAsk[] = "GRAB";
constexpr char kAskVersion[] = "GRAB 1 ";

// The strict form for words: a "\\" that escapes nothing known makes it no word.
bool UnescapedWord(const std::string& text, std::string* word) {
    word->clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\0') return false;
        if (c == '\\') {
            if (++i == text.size() || (text[i] != '\\' && text[i] != 'n')) return false;
            c = text[i] == 'n' ? '\n' : '\\';
        }
        *word += c;
    }
    // The limit counts bytes after unescaping: 4096 line ends arrive as 8192 bytes and still fit.
    return word->size() <= kMaxRequestWordBytes;
}

// The longest line a request may hold: a word with every byte escaped.
constexpr std::size_t kMaxAskLine = 2 * kMaxRequestWordBytes + 1;

} // namespace

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string Unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept as it stands.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        ++i;
        out += text[i] == 'n' ? '\n' : text[i];
    }
    return out;
}

bool AskMessage(const std::vector<std::string>& words, std::string* message, std::string* why) {
    if (words.size() > kMaxRequestWords) {
        *why = "more than " + std::to_string(kMaxRequestWords) + " options";
        return false;
    }
    *message = std::string(kAskVersion) + std::to_string(words.size());
    for (const std::string& word : words) {
        if (word.size() > kMaxRequestWordBytes || word.find('\0') != std::string::npos) {
            *why = "an option longer than " + std::to_string(kMaxRequestWordBytes) +
                   " bytes or holding a zero byte";
            return false;
        }
        *message += "\n" + Escaped(word);
    }
    return true;
}

AskRead ReadAsk(const std::string& said, std::vector<std::string>* words, std::string* why) {
    std::size_t at = said.find('\n');
    if (at == std::string::npos) {
        // The sizeof counts the closing zero, so up to 16 bytes without a line end wait for more
        // and 17 are malformed; the longest head AskMessage writes, "GRAB 1 64", has 9.
        if (said.size() <= sizeof kAskVersion + 8) return AskRead::More;
        *why = "the request is malformed";
        return AskRead::Malformed;
    }
    const std::string head = said.substr(0, at);
    words->clear();
    *why = "the request is malformed";
    if (head == kAsk) return at + 1 == said.size() ? AskRead::Asked : AskRead::Malformed;
    if (!head.starts_with("GRAB ")) return AskRead::Malformed;
    if (!head.starts_with(kAskVersion)) {
        *why = "the request's version is not understood (" + head.substr(5) + ")";
        return AskRead::Malformed;
    }
    const std::string count = head.substr(sizeof kAskVersion - 1);
    std::size_t n = 0;
    // At most three digits reach stoul, so it can neither throw nor overflow; "064" passes as 64
    // and "65" is refused.
    if (count.empty() || count.size() > 3 || count.find_first_not_of("0123456789") != std::string::npos ||
        (n = std::stoul(count)) > kMaxRequestWords) {
        *why = "the request has too many words or no count";
        return AskRead::Malformed;
    }
    // Words are stored as they are read, so *words may hold only some of them unless the result is
    // Asked.
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t from = at + 1;
        at = said.find('\n', from);
        if (at == std::string::npos) {
            // An unended line of up to 8193 bytes may still become a word; a longer one is refused
            // without waiting for its end.
            if (said.size() - from <= kMaxAskLine) return AskRead::More;
            *why = "a word of the request is too long";
            return AskRead::Malformed;
        }
        std::string word;
        if (!UnescapedWord(said.substr(from, at - from), &word)) {
            *why = "a word of the request is too long or malformed";
            return AskRead::Malformed;
        }
        words->push_back(std::move(word));
    }
    return at + 1 == said.size() ? AskRead::Asked : AskRead::Malformed;
}

} // namespace host
