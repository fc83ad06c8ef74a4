// The claim and the channel live on an X server: each test suite gets an
// Xvfb of its own, and each test private runtime and temporary directories.
// Also a look at the server from a connection of the test's own.
#pragma once
#include "unit/x11/virtual_display.h"

// Xlib's macros would clash with the test framework's names: after it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class OnDisplay : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server = std::make_unique<x11test::VirtualDisplay>(24); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        ASSERT_FALSE(server->Name().empty()) << "no Xvfb";
        ::setenv("DISPLAY", server->Name().c_str(), 1);
        char dir[] = "/tmp/glimclaimXXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        dir_ = dir;
        runtime_ = dir_ + "/run";
        tmp_ = dir_ + "/tmp";
        ASSERT_EQ(::mkdir(runtime_.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(tmp_.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(tmp_.c_str(), 01777), 0);
        ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        ::setenv("TMPDIR", tmp_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("TMPDIR");
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }

    // The window that owns the selection, as any client of the server sees
    // it; 0 for none.
    static Window Owner(const std::string& selection) {
        Display* d = XOpenDisplay(server->Name().c_str());
        if (!d) return None;
        const Window owner = XGetSelectionOwner(d, XInternAtom(d, selection.c_str(), False));
        XCloseDisplay(d);
        return owner;
    }

    static inline std::unique_ptr<x11test::VirtualDisplay> server;
    std::string dir_, runtime_, tmp_;
};
