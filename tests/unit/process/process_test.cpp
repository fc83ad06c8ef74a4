// The after-save command's shell: its words arrive as separate arguments,
// never as shell text, its status comes back, and it runs with the signals a
// shell expects even though the program itself ignores SIGPIPE.
#include "host/process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ShellCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        char dir[] = "/tmp/glimprocXXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        this->dir = dir;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string dir;
};

TEST_F(ShellCommand, WordsArriveWholeAndAreNeverRun) {
    const std::string out = dir + "/words";
    const std::string trap = dir + "/ran";
    const std::vector<std::string> words = {"a b", "it's \"x\"; touch " + trap, "$(touch " + trap + ")",
                                            "`touch " + trap + "`", ""};
    ASSERT_EQ(host::RunShellCommand("printf '[%s]\\n' > '" + out + "'", words), 0);
    EXPECT_EQ(ReadFile(out), "[a b]\n[it's \"x\"; touch " + trap + "]\n[$(touch " + trap +
                                 ")]\n[`touch " + trap + "`]\n[]\n");
    EXPECT_NE(::access(trap.c_str(), F_OK), 0) << "a word was run as shell text";
}

TEST_F(ShellCommand, StatusComesBack) {
    const struct {
        const char* script;
        int status;
    } cases[] = {{"true", 0}, {"exit 3", 3}, {"kill -9 $$", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(host::RunShellCommand(c.script, {}), c.status) << c.script;
}

// Ignored signals stay ignored in a child unless the spawn resets them.
TEST_F(ShellCommand, RunsWithSigpipeAtItsDefaultWhileTheProgramIgnoresIt) {
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const std::string out = dir + "/status";
    ASSERT_EQ(host::RunShellCommand("grep SigIgn /proc/self/status > '" + out + "'", {}), 0);
    std::signal(SIGPIPE, previous);
    const std::string line = ReadFile(out);
    ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
    const unsigned long long ignored = std::strtoull(line.c_str() + 7, nullptr, 16);
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << line;
}

} // namespace
