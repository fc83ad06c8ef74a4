// The clipboard of a Wayland session through wlr-data-control: the picture
// is offered whichever window has the focus (the toolkit's clipboard needs
// the program's own window focused, which it is not after a key bound in the
// compositor). Only this folder sees the protocol.
#pragma once
#include "host/clipboard.h"

#include <memory>

namespace host::wayland {

class DataControlClipboard {
  public:
    // Null where the compositor offers no data control (or no seat).
    static std::unique_ptr<DataControlClipboard> Open();
    ~DataControlClipboard();
    DataControlClipboard(const DataControlClipboard&) = delete;
    DataControlClipboard& operator=(const DataControlClipboard&) = delete;

    // The connection's socket: readable when events wait for Drain.
    int Fd() const;
    // Handles every event that has arrived (other programs asking for the
    // picture), without waiting for more. False once the connection is lost.
    bool Drain();
    // Offers the picture (an empty one drops what is offered); any thread.
    bool Offer(const ClipboardPicture& picture);
    // The same with every form made now and the picture itself dropped.
    bool OfferEncoded(ClipboardPicture picture);
    // After the compositor has seen the requests made so far: whether the
    // picture is still offered, no other program's selection having come.
    bool Settled();
    bool Offering();
    // Whether a picture is still being written to a program that asked.
    static bool Sending();

  private:
    struct State;
    explicit DataControlClipboard(std::unique_ptr<State> state);
    bool Place(ClipboardPicture picture, bool encodeNow);
    std::unique_ptr<State> state_;
};

} // namespace host::wayland
