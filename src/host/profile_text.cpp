// The profile held in memory: finding, reading and setting keys among lines
// that are otherwise kept exactly as they were found.
#include "host/profile.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace host {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// A line without its CR, and without the byte-order mark an editor may put first.
std::string_view Body(const Profile& profile, std::size_t index) {
    std::string_view line = profile.lines[index];
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (index == 0 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    return line;
}

enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    std::string_view name;  // of the application or the key
    std::string_view value; // of a key
};

Parsed Parse(std::string_view line) {
    Parsed p;
    const std::string_view text = Trim(line);
    if (text.empty() || text.front() == ';' || text.front() == '#') return p;
    if (text.front() == '[') {
        // A header without its "]" still starts an application, so that the
        // keys below it are never taken for the previous application's.
        std::string_view name = text.substr(1);
        name = name.substr(0, name.find(']'));
        p.kind = Kind::Section;
        p.name = Trim(name);
        return p;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return p;
    p.kind = Kind::Key;
    p.name = Trim(line.substr(0, eq));
    p.value = line.substr(eq + 1);
    return p;
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The line of app/key, or kNone; also where a new key of app would go (after the
// last key of its first application), kNone when the application is missing.
std::size_t Find(const Profile& profile, std::string_view app, std::string_view key,
                 std::size_t* insertAt = nullptr) {
    bool inApp = false, inFirstApp = false, seenApp = false;
    std::size_t insert = kNone;
    for (std::size_t i = 0; i < profile.lines.size(); ++i) {
        const Parsed p = Parse(Body(profile, i));
        if (p.kind == Kind::Section) {
            inApp = SameName(p.name, app);
            inFirstApp = inApp && !seenApp;
            if (inFirstApp) insert = i + 1;
            seenApp = seenApp || inApp;
        } else if (p.kind == Kind::Key && inApp) {
            if (SameName(p.name, key)) return i;
            if (inFirstApp) insert = i + 1;
        }
    }
    if (insertAt) *insertAt = insert;
    return kNone;
}

// New lines end like the line they follow, so a CR-LF file stays CR-LF.
std::string CrOf(const Profile& profile, std::size_t index) {
    const std::string& line = profile.lines[index];
    return !line.empty() && line.back() == '\r' ? "\r" : "";
}

bool NameFits(std::string_view name) {
    return !Trim(name).empty() && Trim(name).size() == name.size() &&
           name.find_first_of("=]\r\n") == std::string_view::npos && name.front() != '[' &&
           name.front() != ';' && name.front() != '#';
}

} // namespace

bool QueryProfileText(const Profile& profile, const char* app, const char* key,
                      std::string& value) {
    const std::size_t line = Find(profile, app, key);
    if (line == kNone) return false;
    value = Parse(Body(profile, line)).value;
    return true;
}

bool QueryProfileString(const Profile& profile, const char* app, const char* key, char* buffer,
                        std::size_t size) {
    std::string value;
    if (size == 0 || !QueryProfileText(profile, app, key, value)) return false;
    // A zero byte in a damaged file ends the text as it would end any C text.
    const std::size_t n = std::min(std::strlen(value.c_str()), size - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return true;
}

bool WriteProfileString(Profile& profile, const char* app, const char* key, const char* value) {
    const std::string_view text = value;
    if (!NameFits(app) || !NameFits(key) || text.find_first_of("\r\n") != std::string_view::npos)
        return false;
    std::size_t insert = kNone;
    const std::size_t line = Find(profile, app, key, &insert);
    if (line != kNone) {
        // Keep the key as it was spelt and the line's own ending.
        std::string& old = profile.lines[line];
        const bool cr = !old.empty() && old.back() == '\r';
        std::string updated = old.substr(0, old.find('=') + 1);
        updated += text;
        if (cr) updated += '\r';
        if (updated == old) return true;
        old = std::move(updated);
    } else if (insert != kNone) {
        const std::string end = CrOf(profile, insert - 1);
        profile.lines.insert(profile.lines.begin() + static_cast<std::ptrdiff_t>(insert),
                             std::string(key) + "=" + std::string(text) + end);
    } else {
        const std::string end =
            profile.lines.empty() ? "" : CrOf(profile, profile.lines.size() - 1);
        if (!profile.lines.empty() && !Trim(Body(profile, profile.lines.size() - 1)).empty())
            profile.lines.push_back(end);
        profile.lines.push_back("[" + std::string(app) + "]" + end);
        profile.lines.push_back(std::string(key) + "=" + std::string(text) + end);
    }
    profile.changed = true;
    return true;
}

} // namespace host
