// A locked screen whose drawing goes straight to a desktop's own lock (the
// X11 screen lock, the Wayland overlay): what the two locked screens share.
#pragma once
#include "host/update_lock.h"

#include <memory>
#include <string>
#include <vector>

namespace host::wiring {

template <class Lock> class DrawingLock : public LockedScreen {
  public:
    void Fill(const std::vector<Rect>& rects, Rgb colour, Mix mix) override {
        lock_->Fill(rects, colour, mix);
    }
    void Text(Point at, const std::string& text, Rgb colour, Mix mix) override {
        lock_->Text(at, text, colour, mix);
    }
    Rect TextBox(Point at, const std::string& text) override { return lock_->TextBox(at, text); }
    void Restore(const std::vector<Rect>& rects) override { lock_->Restore(rects); }
    void Show(const std::vector<Rect>& rects) override { lock_->Show(rects); }

  protected:
    explicit DrawingLock(std::unique_ptr<Lock> lock) : lock_(std::move(lock)) {}
    std::unique_ptr<Lock> lock_;
};

} // namespace host::wiring
