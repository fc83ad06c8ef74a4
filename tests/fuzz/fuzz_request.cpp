// The channel's request message from any peer: reading it never runs past
// its bounds, a request read has at most the words allowed, each within its
// length, and what is read is what the asker's message held; any words the
// asker may send are read back as they were.
#include "check.h"
#include "host/request_message.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string said(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words;
    std::string why;
    if (host::ReadAsk(said, &words, &why) == host::AskRead::Asked) {
        Check(words.size() <= host::kMaxRequestWords, "too many words read");
        for (const std::string& w : words)
            Check(w.size() <= host::kMaxRequestWordBytes, "a word read beyond its length");
        std::string again;
        Check(host::AskMessage(words, &again, &why), "the words read cannot be sent again");
        std::vector<std::string> back;
        Check(host::ReadAsk(again + "\n", &back, &why) == host::AskRead::Asked && back == words,
              "the words read do not travel again as they are");
    }
    // The input's pieces between zero bytes, as words an asker sends.
    std::vector<std::string> sent(1);
    for (char c : said) {
        if (c == '\0')
            sent.emplace_back();
        else
            sent.back() += c;
    }
    std::string message;
    if (!host::AskMessage(sent, &message, &why)) return 0;
    std::vector<std::string> read;
    Check(host::ReadAsk(message + "\n", &read, &why) == host::AskRead::Asked, "a message not read");
    Check(read == sent, "the words read are not the words sent");
    // Cut short, it is still to come or refused, never a request of other words.
    if (!message.empty()) {
        const std::string part = message.substr(0, message.size() / 2) + "\n";
        if (host::ReadAsk(part, &read, &why) == host::AskRead::Asked)
            Check(read.size() <= sent.size(), "a part read as more than the whole");
    }
    return 0;
}
