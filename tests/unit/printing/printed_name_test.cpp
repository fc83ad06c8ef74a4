// File names as --grab prints them: as they are when they hold nothing but a
// name, else in the $'...' form, which bash reads back to the same bytes.
#include "shell/printed_name.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// What bash makes of the printed form, byte for byte, through a file so that
// no line end is lost.
std::string ReadBackByBash(const std::string& printed) {
    char path[] = "/tmp/glimnameXXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return "(no temporary file)";
    ::close(fd);
    std::string quoted; // the printed form, in single quotes for the outer shell
    for (char c : printed)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    const std::string command =
        "bash -c 'eval \"printf %s \"\"$1\" > \"$2\"' - '" + quoted + "' '" + path + "'";
    std::string text;
    if (std::system(command.c_str()) == 0)
        if (FILE* f = std::fopen(path, "rb")) {
            char buffer[256];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
                text.append(buffer, n);
            std::fclose(f);
        }
    std::remove(path);
    return text;
}

TEST(PrintedName, PlainNamesAreAsTheyAreAndOthersReadBackToTheSameBytes) {
    const struct {
        const char* what;
        std::string name;
        std::string printed;
    } rows[] = {
        {"plain", "/home/me/shots/GLSHOT00.BMP", "/home/me/shots/GLSHOT00.BMP"},
        {"blanks, quotes and signs", "/a b/it's \"x\" $HOME/S.BMP", "/a b/it's \"x\" $HOME/S.BMP"},
        {"UTF-8 letters", "/bilder/grüße/É.BMP", "/bilder/grüße/É.BMP"},
        {"a line end", "/a\nb/S.BMP", "$'/a\\nb/S.BMP'"},
        {"an escape sequence", "/\x1b[2J\x1b]0;x\x07/S.BMP", "$'/\\033[2J\\033]0;x\\a/S.BMP'"},
        {"a tab and a quote", "/it's\t/S.BMP", "$'/it\\'s\\t/S.BMP'"},
        {"a backslash beside a control", "/a\\\r", "$'/a\\\\\\r'"},
        {"a digit after an octal escape", std::string("/\x01") + "7", "$'/\\0017'"},
        {"delete", "/a\x7f", "$'/a\\177'"},
        {"bytes that are no UTF-8", "/\xff\xc3(", "$'/\\377\\303('"},
        {"a control of the second set", std::string("/\xc2\x9b") + "31m", "$'/\\302\\23331m'"},
        {"what looks like the quoted form", "$'x'", "$'$\\'x\\''"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string printed = PrintedName(row.name);
        EXPECT_EQ(printed, row.printed);
        if (printed != row.name) {
            EXPECT_EQ(ReadBackByBash(printed), row.name);
        }
        EXPECT_EQ(printed.find('\n'), std::string::npos);
    }
}

} // namespace
