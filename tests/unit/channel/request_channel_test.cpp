// The request channel of the instance claim: a request of this user reaches
// the holder and is answered; nobody listening, a socket its holder left
// behind and another user are told apart, and a holder never takes a request
// from another user.
#include "host/request_channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char kName[] = "GLIMTEST";
constexpr uid_t kOtherUser = 65534;

class Channel : public ::testing::Test {
  protected:
    void SetUp() override {
        char dir[] = "/tmp/glimchannelXXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        dir_ = dir;
        ASSERT_EQ(::chmod(dir, 0700), 0);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        ::setenv("DISPLAY", ":78", 1);
        ::unsetenv("WAYLAND_DISPLAY"); // it would name the session instead
    }
    void TearDown() override {
        host::CloseRequestChannel();
        std::system(("rm -rf " + dir_).c_str());
    }
    bool Open() {
        return host::OpenRequestChannel(
            kName, [this] { ++requests_; }, &problem_);
    }
    host::RequestResult Send() { return host::SendRequest(kName, &problem_); }

    std::string dir_;
    std::string problem_;
    std::atomic<int> requests_{0};
};

TEST_F(Channel, RequestOfThisUserIsTakenOncePerRequest) {
    ASSERT_TRUE(Open()) << problem_;
    EXPECT_EQ(host::RequestChannelPath(kName),
              dir_ + "/GLIMTEST-" + std::to_string(::getuid()) + "-_78.sock");
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(Send(), host::RequestResult::Delivered) << problem_;
        // Answered only after the holder took it.
        EXPECT_EQ(requests_, i);
    }
}

TEST_F(Channel, NobodyListeningIsToldApartFromAFailure) {
    const std::string path = host::RequestChannelPath(kName);
    // No socket at all.
    EXPECT_EQ(Send(), host::RequestResult::NoListener);
    // A socket whose holder ended without removing it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    EXPECT_EQ(Send(), host::RequestResult::NoListener);
    // The next holder replaces it.
    ASSERT_TRUE(Open()) << problem_;
    EXPECT_EQ(Send(), host::RequestResult::Delivered) << problem_;
    // Closed, the channel is gone.
    host::CloseRequestChannel();
    struct stat st {};
    EXPECT_NE(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(Send(), host::RequestResult::NoListener);
    EXPECT_EQ(requests_, 1);
}

TEST_F(Channel, OnlyASocketIsReplacedAndOnlyInAPrivateDirectory) {
    const std::string path = host::RequestChannelPath(kName);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_FALSE(Open());
    EXPECT_NE(problem_.find("not a socket"), std::string::npos) << problem_;
    struct stat st {};
    EXPECT_TRUE(::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode));
    ::unlink(path.c_str());

    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    // A runtime directory others reach is not used for the lock either: the
    // claim's own private directory is, which does not exist yet here.
    char tmp[] = "/tmp/glimchanneltmpXXXXXX";
    ASSERT_NE(::mkdtemp(tmp), nullptr);
    ::setenv("TMPDIR", tmp, 1);
    EXPECT_FALSE(Open());
    EXPECT_FALSE(problem_.empty());
    ::unsetenv("TMPDIR");
    std::system((std::string("rm -rf ") + tmp).c_str());
}

// Another user, even one that can reach the socket, gets no grab.
TEST_F(Channel, AnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    ASSERT_TRUE(Open()) << problem_;
    const std::string path = host::RequestChannelPath(kName);
    // Let the other user reach the socket, so that only the peer check stands.
    ASSERT_EQ(::chmod(dir_.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    int result[2];
    ASSERT_EQ(::pipe(result), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setuid(kOtherUser) != 0) ::_exit(2);
        // Straight at the socket: the other user's own path would differ.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        char answer[8] = {};
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            // The holder may have hung up already: no SIGPIPE for that.
            ::send(fd, "GRAB\n", 5, MSG_NOSIGNAL) == 5)
            (void)!::read(fd, answer, sizeof answer);
        (void)!::write(result[1], answer, sizeof answer);
        ::_exit(0);
    }
    ::close(result[1]);
    char answer[8] = {};
    (void)!::read(result[0], answer, sizeof answer);
    ::close(result[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_STREQ(answer, "");
    EXPECT_EQ(requests_, 0);
    // This user still gets through, once the directory is private again.
    ASSERT_EQ(::chmod(dir_.c_str(), 0700), 0);
    EXPECT_EQ(Send(), host::RequestResult::Delivered) << problem_;
    EXPECT_EQ(requests_, 1);
}

} // namespace
