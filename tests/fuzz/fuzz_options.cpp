// The option parser over any command line, in both editions, options led by
// "/", "-" or "--": every field ends up holding one of its choices, the texts
// stay within their capacity, a base name is never empty nor holds "/", and unknown
// options, --help and --version are answered without harm.
#include "check.h"
#include "resources/edition.h"
#include "settings/options.h"
#include "settings/settings.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
bool Ends(const char* text, std::size_t capacity) {
    return std::memchr(text, '\0', capacity) != nullptr;
}

std::FILE* Sink() {
    static std::FILE* sink = std::fopen("/dev/null", "w");
    return sink;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Edition& edition = data[0] & 1 ? kGlimmetEdition : kGlimsnapEdition;
    SelectEdition(edition);
    // Arguments are the input's pieces between zero bytes.
    std::vector<std::string> args{"glimsnap"};
    std::string piece;
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] != 0) {
            piece += char(data[i]);
        } else if (args.size() < 64) {
            args.push_back(piece);
            piece.clear();
        }
    }
    args.push_back(piece);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int argc = int(args.size());

    CaptureSettings = Settings{};
    ParseOptions(argc, argv.data(), Sink());
    AnswerInfoOption(argc, argv.data(), Sink());

    const Settings& s = CaptureSettings;
    Check(Ends(s.szOutPath, sizeof s.szOutPath) && Ends(s.szOutName, sizeof s.szOutName) &&
              Ends(s.szCmdFile, sizeof s.szCmdFile),
          "a text without its end");
    Check(std::strchr(s.szOutName, '/') == nullptr, "a base name holding /");
    Check(s.szOutName[0] != '\0', "an empty base name");
    Check(s.sFileNbr >= 0 && s.sFileNbr <= 99, "a file number out of 0..99");
    // The options set values only: no choice holds a number that names none.
    Check(s.Partial.Value() && s.sDitherSize.Value() && s.sDitherMatrix.Value() &&
              s.iPriority.Value() && s.iPSFormat.Value() && s.iPSRotate.Value() &&
              s.iPSColor.Value(),
          "a choice without a value");
    Check(s.dPsegScale != 0.0 && !std::isnan(s.dPsegScale), "page-segment scale");
    Check(s.dPSScale != 0.0 && !std::isnan(s.dPSScale), "PostScript scale");
    for (std::uint32_t flag : {s.Sound, s.MousePtr, s.bSaveClip, s.bSaveBMP, s.bSavePSEG,
                               s.bSavePS, s.bPSFit, s.bNbrFiles, s.bPsegInvert, s.b24Bit,
                               s.bStartMin})
        Check(flag <= 1, "a flag other than 0 or 1");
    return 0;
}
