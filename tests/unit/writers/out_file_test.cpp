#include "writers/out_file.h"

#include "host/unfinished_files.h"
#include "tools.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A file counts as unfinished from its creation until it is finished or
// failed; only then may the process end without removing it.
TEST(OutFile, IsUnfinishedWhileWrittenAndKeptOnlyWhenFinished) {
    const struct {
        const char* how;
        std::function<bool(OutFile&)> end; // true when the file is to stay
    } endings[] = {
        {"finished", [](OutFile& f) { return f.Finish(); }},
        {"failed", [](OutFile& f) { return f.Fail(); }},
        {"dropped", [](OutFile&) { return false; }}, // the destructor removes it
    };
    TempDir dir;
    for (const auto& e : endings) {
        SCOPED_TRACE(e.how);
        const std::string name = dir.Path("OUT.BMP");
        bool kept = false;
        {
            OutFile f;
            ASSERT_TRUE(f.Create(name.c_str(), "wb"));
            EXPECT_TRUE(host::AnyUnfinishedFile());
            ASSERT_TRUE(f.Write("BM", 2));
            kept = e.end(f);
        }
        EXPECT_FALSE(host::AnyUnfinishedFile());
        host::RemoveUnfinishedFiles(); // a finished file is not touched
        EXPECT_EQ(Exists(name), kept);
        EXPECT_EQ(kept, std::string(e.how) == "finished");
    }
}

TEST(OutFile, AnUnfinishedFileIsRemovedWhileStillOpen) {
    TempDir dir;
    const std::string first = dir.Path("A.PS"), second = dir.Path("B.PSE");
    OutFile a, b;
    ASSERT_TRUE(a.Create(first.c_str(), "w"));
    ASSERT_TRUE(b.Create(second.c_str(), "wb"));
    ASSERT_TRUE(a.Write("%!PS", 4) && b.Write("Z", 1));
    host::RemoveUnfinishedFiles();
    EXPECT_FALSE(Exists(first));
    EXPECT_FALSE(Exists(second));
    a.Fail();
    b.Fail();
    EXPECT_FALSE(host::AnyUnfinishedFile());
}

TEST(OutFile, AFileThatCannotBeCreatedLeavesNoMark) {
    TempDir dir;
    OutFile f;
    EXPECT_FALSE(f.Create(dir.Path("missing/OUT.BMP").c_str(), "wb"));
    EXPECT_FALSE(host::AnyUnfinishedFile());
}

// More files at once than the table holds are written all the same.
TEST(OutFile, ManyFilesAtOnceAreAllWritten) {
    TempDir dir;
    std::vector<std::unique_ptr<OutFile>> files;
    for (int i = 0; i < 40; ++i) {
        files.push_back(std::make_unique<OutFile>());
        ASSERT_TRUE(files.back()->Create(dir.Path("F" + std::to_string(i)).c_str(), "wb"));
    }
    for (auto& f : files)
        EXPECT_TRUE(f->Write("x", 1) && f->Finish());
    EXPECT_FALSE(host::AnyUnfinishedFile());
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(Exists(dir.Path("F" + std::to_string(i))));
}

} // namespace
