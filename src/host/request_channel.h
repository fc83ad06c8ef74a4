// Requests from another process of this user to the holder of an instance
// claim (see instance.h): a Unix socket beside the claim's lock file, in the
// same directory that only this user reaches, and each connection's peer
// checked to be this user too. A request is one line; the holder answers once
// it has taken the request over.
#pragma once
#include <functional>
#include <string>

namespace host {

// Starts taking requests for the claim `name` on a thread of its own; each
// request from this user calls onRequest there. Whatever socket a holder
// before us left behind is replaced. False (with *problem) when the socket
// cannot be made.
bool OpenRequestChannel(const char* name, std::function<void()> onRequest,
                        std::string* problem = nullptr);

// Stops taking requests and removes the socket; nothing happens when the
// channel is not open.
void CloseRequestChannel();

enum class RequestResult {
    Delivered,  // the holder has taken the request
    NoListener, // nobody takes requests for the claim on this display
    Failed,     // a listener is there but did not take it (*problem says why)
};

// Asks the holder of the claim `name` on the current display to act once.
RequestResult SendRequest(const char* name, std::string* problem);

// The socket a channel of the claim uses on the current display.
std::string RequestChannelPath(const char* name);

} // namespace host
