#include "host/login_start.h"

#include "host/error_text.h"
#include "host/file_calls.h"
#include "host/files.h"
#include "host/module.h"
#include "host/replacing_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

// Whole UTF-8 characters, none of them a control character.
bool Writable(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return false;
        const std::size_t length = c < 0x80         ? 1
                                   : (c >> 5) == 6  ? 2
                                   : (c >> 4) == 14 ? 3
                                   : (c >> 3) == 30 ? 4
                                                    : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
        i += length;
    }
    return true;
}

// Exec's first word: quoted where it holds a character the rule reserves,
// with '"', '`', '$' and '\' escaped inside the quotes; '%' doubled, as it
// starts a field code anywhere.
std::string ExecWord(const std::string& program) {
    const bool quote = program.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
    std::string word = quote ? "\"" : "";
    for (const char c : program) {
        if (quote && std::strchr("\"`$\\", c)) word += '\\';
        word += c;
        if (c == '%') word += '%';
    }
    if (quote) word += '"';
    return word;
}

// The entry file's own escape, applied before Exec's quoting is read: each
// backslash is written twice.
std::string EscapedValue(const std::string& value) {
    std::string out;
    for (const char c : value) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

bool Fail(std::string* failure, const std::string& why) {
    if (failure) *failure = why;
    return false;
}

} // namespace

std::string LoginEntryPath(const char* id) {
    const std::string config = XdgDirectory("XDG_CONFIG_HOME", "/.config");
    return config.empty() ? config : config + "/autostart/" + id + ".desktop";
}

std::string LoginEntryText(const LoginEntry& entry, const std::string& program) {
    if (program.empty() || !Writable(program)) return {};
    std::string exec = ExecWord(program);
    if (entry.arguments && *entry.arguments) exec += std::string(" ") + entry.arguments;
    return std::string("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=") +
           entry.name + "\nComment=" + entry.comment + "\nExec=" + EscapedValue(exec) +
           "\nIcon=glimmet\nTerminal=false\n";
}

bool StartsAtLogin(const char* id) {
    const std::string path = LoginEntryPath(id);
    return !path.empty() && NameTaken(path);
}

bool SetStartAtLogin(const LoginEntry& entry, bool on, std::string* failure) {
    const std::string path = LoginEntryPath(entry.id);
    if (path.empty()) return Fail(failure, "there is no home directory to keep the entry in");
    if (!on) {
        if (Calls().unlink(path.c_str()) == 0 || errno == ENOENT) return true;
        return Fail(failure, path + " cannot be removed: " + ErrorText(errno));
    }
    const std::string program = ExecutableFile();
    if (program.empty()) return Fail(failure, "the program does not know its own file");
    const std::string text = LoginEntryText(entry, program);
    if (text.empty())
        return Fail(failure, "the program's file name, " + program +
                                 ", holds characters a desktop entry cannot hold");
    if (!MakeDirectories(ParentDirectory(path)))
        return Fail(failure, ParentDirectory(path) + " cannot be made: " + ErrorText(errno));
    ReplacingFile file;
    if (!file.Create(path, 0644) || !WriteAll(file.Descriptor(), text.data(), text.size()) ||
        !file.Commit(true))
        return Fail(failure, path + " cannot be written: " + ErrorText(errno));
    return true;
}

} // namespace host
