// The profile reader over any file: what is read is written back byte for
// byte; a key that is set reads back as set and leaves every other line as it
// was; a closed profile opens again the same; and the settings record loaded
// from it saves, loads and saves again to the same file, unless it holds a
// text the profile cannot keep, whose save is refused.
#include "check.h"
#include "host/profile.h"
#include "resources/edition.h"
#include "settings/settings.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
std::string Text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every line of before is in after, in order (lines were only added).
bool KeptInOrder(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::size_t j = 0;
    for (const std::string& line : after)
        if (j < before.size() && line == before[j]) ++j;
    return j == before.size();
}

bool AtMostOneDiffers(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    int differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differ += a[i] != b[i];
    return differ <= 1;
}

void SetAndReadBack(const std::string& text, FuzzedDataProvider& in) {
    const std::string path = ScratchFile("profile.ini");
    WriteFile(path, text);
    host::Profile profile;
    Check(host::OpenProfileAt(profile, path), "a regular file not read whole");
    const std::string expected = text.empty() || text.back() == '\n' ? text : text + "\n";
    Check(Text(profile.lines) == expected, "the lines are not the file");

    const std::string app = in.ConsumeRandomLengthString(24);
    const std::string key = in.ConsumeRandomLengthString(24);
    const std::string value = in.ConsumeRandomLengthString(64);
    std::string found;
    host::QueryProfileText(profile, app.c_str(), key.c_str(), found);
    const std::vector<std::string> before = profile.lines;
    if (!host::WriteProfileString(profile, app.c_str(), key.c_str(), value.c_str())) {
        Check(profile.lines == before, "a refused key changed the profile");
        return;
    }
    Check(host::QueryProfileText(profile, app.c_str(), key.c_str(), found), "the key is missing");
    Check(found == value.c_str(), "the key reads back another value");
    if (profile.lines.size() == before.size())
        Check(AtMostOneDiffers(before, profile.lines), "more than the key's line changed");
    else
        Check(KeptInOrder(before, profile.lines), "a line was lost or changed");
    const std::vector<std::string> written = profile.lines;
    Check(host::CloseProfile(profile), "the profile was not written");
    host::Profile again;
    Check(host::OpenProfileAt(again, path), "the written profile is not read");
    Check(again.lines == written, "the written profile reads back otherwise");
}

bool HoldsLineBreak(const char* text) {
    return std::strpbrk(text, "\r\n") != nullptr;
}

void LoadSaveLoad(const std::string& text, bool earlierEdition) {
    SelectEdition(earlierEdition ? kGlimmetEdition : kGlimsnapEdition);
    const std::string path = ScratchFile(kProfileFile);
    WriteFile(path, text);
    CaptureSettings = Settings{};
    LoadSettings();
    // A text with a carriage return inside loads, but no profile line can hold
    // it again: that save is refused, and the file is left as it was.
    const Settings& loaded = CaptureSettings;
    if (HoldsLineBreak(loaded.szOutPath) || HoldsLineBreak(loaded.szOutName)) {
        Check(!SaveSettings(), "a line break was saved");
        Check(ReadFile(path) == text, "a refused save changed the file");
        return;
    }
    Check(SaveSettings(), "the settings were not saved");
    const std::string once = ReadFile(path);
    CaptureSettings = Settings{};
    LoadSettings();
    Check(SaveSettings(), "the settings were not saved again");
    Check(ReadFile(path) == once, "a loaded record saves otherwise");
    // The fields that hold text stay within their capacity and end.
    const Settings& s = CaptureSettings;
    Check(std::char_traits<char>::length(s.szOutPath) < sizeof s.szOutPath, "path");
    Check(std::char_traits<char>::length(s.szOutName) < sizeof s.szOutName, "name");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string dir = ScratchFile("");
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool earlierEdition = in.ConsumeBool();
    const std::string text = in.ConsumeRandomLengthString(4096);
    SetAndReadBack(text, in);
    LoadSaveLoad(text, earlierEdition);
    return 0;
}
