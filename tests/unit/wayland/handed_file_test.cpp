// The file a screenshot portal hands its picture over in: its path from the
// URI, and its removal once read, which takes only a regular file of this
// user with one name, by that very name, outside the user's output directory.
#include "host/wayland/portal_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using host::wayland::OpenHandedFile;
using host::wayland::PathOfFileUri;
using host::wayland::RemoveHandedFile;

TEST(HandedFile, PathOfFileUriDecodesEscapesAndRefusesOtherUris) {
    EXPECT_EQ(PathOfFileUri("file:///home/a/Screenshot-1.png"), "/home/a/Screenshot-1.png");
    EXPECT_EQ(PathOfFileUri("file:///tmp/part%201%2F2.png"), "/tmp/part 1/2.png");
    EXPECT_EQ(PathOfFileUri("file:///tmp/100%"), "/tmp/100%");
    EXPECT_EQ(PathOfFileUri("file:///tmp/a%00b"), "");
    EXPECT_EQ(PathOfFileUri("https://example.org/a.png"), "");
    EXPECT_EQ(PathOfFileUri(""), "");
}

std::string Make(const fs::path& p) {
    std::ofstream(p) << "picture";
    return p.string();
}

// Opens the file as the portal's is opened, then asks for its removal.
bool Remove(const std::string& path, const std::string& keep, bool* removable) {
    const int fd = OpenHandedFile(path, removable);
    if (fd < 0) return false;
    const bool removed = *removable && RemoveHandedFile(fd, path, keep);
    ::close(fd);
    return removed;
}

class HandedFileDir : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/glim-handed.XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir_ = name;
        fs::create_directory(dir_ / "out");
        fs::create_directory(dir_ / "portal");
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(HandedFileDir, RemovesThePortalsOwnFileAndKeepsAllThatMayBeSomeoneElses) {
    const std::string out = (dir_ / "out").string();
    // Each case makes its file and says whether it is removed.
    const struct {
        const char* name;
        std::string (*make)(const fs::path& dir);
        bool inOut; // made in the output directory
        bool removed;
    } cases[] = {
        {"a regular file of ours", [](const fs::path& d) { return Make(d / "s.png"); }, false,
         true},
        {"a regular file in the output directory",
         [](const fs::path& d) { return Make(d / "s.png"); }, true, false},
        {"a link to a file",
         [](const fs::path& d) {
             const std::string target = Make(d / "target.png");
             fs::create_symlink(target, d / "link.png");
             return (d / "link.png").string();
         },
         false, false},
        {"a file with a second name",
         [](const fs::path& d) {
             const std::string p = Make(d / "two.png");
             fs::create_hard_link(p, d / "other.png");
             return p;
         },
         false, false},
        {"a named pipe",
         [](const fs::path& d) {
             const std::string p = (d / "pipe").string();
             ::mkfifo(p.c_str(), 0600);
             return p;
         },
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path where = c.inOut ? dir_ / "out" : dir_ / "portal";
        const std::string path = c.make(where);
        bool removable = false;
        EXPECT_EQ(Remove(path, out, &removable), c.removed);
        EXPECT_EQ(fs::exists(fs::symlink_status(path)), !c.removed);
        fs::remove_all(where);
        fs::create_directory(where);
    }
    // A link is read where it leads, and neither it nor its target is removed.
    const std::string target = Make(dir_ / "portal" / "kept.png");
    fs::create_symlink(target, dir_ / "portal" / "l.png");
    bool removable = true;
    EXPECT_FALSE(Remove((dir_ / "portal" / "l.png").string(), out, &removable));
    EXPECT_FALSE(removable);
    EXPECT_TRUE(fs::exists(target));
}

TEST_F(HandedFileDir, KeepsAFileInTheCurrentDirectoryWhenNoOutputDirectoryIsNamed) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_ / "portal");
    bool removable = false;
    EXPECT_FALSE(Remove(Make(dir_ / "portal" / "s.png"), "", &removable));
    EXPECT_TRUE(fs::exists(dir_ / "portal" / "s.png"));
    // The output directory named another way is still the same directory.
    EXPECT_FALSE(Remove((dir_ / "portal" / "s.png").string(),
                        (dir_ / "out" / ".." / "portal").string(), &removable));
    EXPECT_TRUE(fs::exists(dir_ / "portal" / "s.png"));
    fs::current_path(before);
}

TEST_F(HandedFileDir, KeepsAFileThatAnotherNameTookThePlaceOfOrThatIsNotOurs) {
    const std::string out = (dir_ / "out").string();
    // The name now leads to another file than the one read.
    const std::string path = Make(dir_ / "portal" / "s.png");
    bool removable = false;
    const int fd = OpenHandedFile(path, &removable);
    ASSERT_GE(fd, 0);
    fs::rename(path, dir_ / "portal" / "moved.png");
    Make(path);
    EXPECT_FALSE(RemoveHandedFile(fd, path, out));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(fs::exists(dir_ / "portal" / "moved.png"));
    ::close(fd);
    // A file of another user, where this test may make one.
    if (::geteuid() != 0) GTEST_SKIP() << "making a file of another user needs root";
    const std::string theirs = Make(dir_ / "portal" / "theirs.png");
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(Remove(theirs, out, &removable));
    EXPECT_TRUE(fs::exists(theirs));
}

} // namespace
