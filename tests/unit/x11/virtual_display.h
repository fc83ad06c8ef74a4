// An Xvfb of its own for each test, on a display number the server picks, so
// that tests run side by side. Also the small shell helpers the tests use to
// ask tools nobody here wrote about the same server.
#pragma once
#include <csignal>
#include <cstdio>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace x11test {

inline constexpr char kStartLock[] = "/tmp/glim-xvfb-start.lock";

class VirtualDisplay {
  public:
    // The server's default screen is size ("WxH") at the given depth; extra
    // arguments go to Xvfb as they are ("-extension", "MIT-SHM").
    explicit VirtualDisplay(int depth, std::vector<std::string> extra = {},
                            const std::string& size = "64x48") {
        // Servers started with -displayfd take no lock file: one that finds
        // another's socket not yet listening takes it for stale and replaces
        // it, and both report the same number. So they are started one at a
        // time (the end-to-end scripts take the same lock), each until its
        // socket answers.
        const int lock = ::open(kStartLock, O_CREAT | O_RDWR | O_CLOEXEC, 0666);
        if (lock >= 0) ::flock(lock, LOCK_EX);
        for (int attempt = 0; attempt < 3 && name_.empty(); ++attempt) Start(depth, extra, size);
        if (lock >= 0) ::close(lock);
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& Name() const { return name_; }     // ":N"
    const std::string& Number() const { return number_; } // "N"

  private:
    void Start(int depth, const std::vector<std::string>& extra, const std::string& size) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0",
                                          size + "x" + std::to_string(depth), "-noreset"};
        bool tcp = false;
        for (const std::string& a : extra) tcp |= a == "tcp";
        if (!tcp) args.insert(args.end(), {"-nolisten", "tcp"});
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 3);
            // Not the test's output: a runner waits for every holder of that to let go.
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp("Xvfb", argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        char buf[16] = {};
        const ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
        ::close(fds[0]);
        if (n <= 0) return Reap();
        const std::string number(buf, std::size_t(n - (buf[n - 1] == '\n')));
        if (!Answers(number)) return Reap();
        number_ = number;
        name_ = ":" + number;
    }

    // The server's socket takes a connection.
    static bool Answers(const std::string& number) {
        const std::string path = "/tmp/.X11-unix/X" + number;
        for (int i = 0; i < 50; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un at{};
            at.sun_family = AF_UNIX;
            std::snprintf(at.sun_path, sizeof at.sun_path, "%s", path.c_str());
            const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
            ::close(fd);
            if (ok) return true;
            ::usleep(20000);
        }
        return false;
    }

    void Reap() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    std::string name_, number_;
};

// A program run on the side (a window manager), ended when the test ends.
class Child {
  public:
    explicit Child(std::vector<std::string> args) {
        pid_ = ::fork();
        if (pid_ == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

  private:
    pid_t pid_ = -1;
};

// A command's standard output.
inline std::string Run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

} // namespace x11test
