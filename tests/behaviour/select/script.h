// A user's input during a selection, step by step: each step begins once the
// selection's loop has handled what the step before posted and the desktop
// has handed out what it had on its way (the grab's own click among it), as
// a user's next action comes after the screen has answered the last one.
#pragma once
#include "host/window.h"

#include <functional>
#include <vector>

class Script {
  public:
    using Step = std::function<void()>;
    explicit Script(std::vector<Step> steps);
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // The first step waits until the desktop's updates are locked (the
    // selection runs).
    void Start();
    bool Finished() const { return next_ == steps_.size(); }

  private:
    static host::MsgResult Proc(host::Hwnd window, std::uint32_t msg, host::MsgParam mp1,
                                host::MsgParam mp2);
    void Arm();
    void RunNext();

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int waits_ = 0;
    host::Hwnd window_ = host::kNoWindow;
};
