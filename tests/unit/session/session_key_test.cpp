// The one-copy claim and the request channel of a Wayland session are keyed
// on its display's socket: one name in two sessions is two keys, one socket
// named two ways is one, and the X display does not count beside it.
#include "host/instance.h"
#include "host/request_channel.h"
#include "host/session_claim.h"
#include "host/session_key.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class WaylandSession : public ::testing::Test {
  protected:
    void SetUp() override {
        for (std::string* dir : {&a_, &b_}) {
            char name[] = "/tmp/glimsessionXXXXXX";
            ASSERT_NE(::mkdtemp(name), nullptr);
            ASSERT_EQ(::chmod(name, 0700), 0);
            *dir = name;
        }
        ::setenv("DISPLAY", ":78", 1);
    }
    void TearDown() override {
        host::CloseRequestChannel();
        host::ReleaseInstance("GLIMTEST");
        ::unsetenv("WAYLAND_DISPLAY");
        std::system(("rm -rf " + a_ + " " + b_).c_str());
    }
    static void Session(const std::string& runtime, const char* display) {
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        if (display)
            ::setenv("WAYLAND_DISPLAY", display, 1);
        else
            ::unsetenv("WAYLAND_DISPLAY");
    }
    std::string a_, b_;
};

TEST_F(WaylandSession, KeyedOnTheDisplaysSocket) {
    Session(a_, "wayland-1");
    const std::string inA = host::WaylandSessionKey();
    EXPECT_EQ(inA.rfind("wayland-wayland-1-", 0), 0u) << inA;
    EXPECT_EQ(host::session::ClaimPath("GLIMSNAP"),
              a_ + "/GLIMSNAP-" + std::to_string(::getuid()) + "-" + inA + ".lock");
    // The same socket by its path, from anywhere.
    Session(b_, (a_ + "/wayland-1").c_str());
    EXPECT_EQ(host::WaylandSessionKey(), inA);
    // The same name in another session.
    Session(b_, "wayland-1");
    EXPECT_NE(host::WaylandSessionKey(), inA);
    // A name that is no file name.
    Session(a_, "a b/../c*");
    for (char c : host::WaylandSessionKey())
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')
            << host::WaylandSessionKey();
    // No Wayland session: the claim is the X display's, made on its server.
    Session(a_, "");
    EXPECT_EQ(host::WaylandSessionKey(), "");
    EXPECT_EQ(host::session::ClaimPath("GLIMSNAP"), "");
}

// One copy per session: a second claim in it fails while the first is held
// and succeeds once it is let go; another session's claim is its own; and a
// request finds the holder of its own session only.
TEST_F(WaylandSession, ClaimsAndRequestsAreTheSessionsOwn) {
    Session(a_, "wayland-1");
    ASSERT_TRUE(host::ClaimInstance("GLIMTEST"));
    std::string place;
    EXPECT_EQ(host::FindInstanceChannel("GLIMTEST", &place), host::ChannelLookup::NotPublished);
    int requests = 0;
    std::string problem;
    ASSERT_TRUE(host::OpenRequestChannel(
        "GLIMTEST",
        [&requests](std::shared_ptr<host::ChannelRequest> r) {
            ++requests;
            r->Finish(false, "tested");
        },
        &problem))
        << problem;
    // Another session on the same X display finds nobody.
    Session(b_, "wayland-1");
    EXPECT_EQ(host::FindInstanceChannel("GLIMTEST", &place), host::ChannelLookup::NoHolder);
    EXPECT_EQ(host::SendRequest("GLIMTEST", {}, {}, &problem),
              host::RequestResult::NoListener);
    // The same session, its display named by its path: it reaches the holder.
    Session(a_, (a_ + "/wayland-1").c_str());
    EXPECT_EQ(host::SendRequest("GLIMTEST", {}, {}, &problem),
              host::RequestResult::Refused)
        << problem;
    EXPECT_EQ(problem, "tested");
    EXPECT_EQ(requests, 1);
    // Another process of the session cannot take the claim's lock while it is
    // held, and can once it is let go.
    const std::string path = host::session::ClaimPath("GLIMTEST");
    const auto otherTakes = [&path] {
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(path.c_str(), O_RDWR);
            ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
        }
        int status = -1;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    EXPECT_FALSE(otherTakes()) << "a second copy could claim it";
    host::CloseRequestChannel();
    host::ReleaseInstance("GLIMTEST");
    EXPECT_TRUE(otherTakes()) << "the claim was not let go";
}

} // namespace
