// The program entry of glimsnap. The window program is a module of its own:
// a one-shot grab (--grab) runs without it, and so without the toolkit, whose
// loading alone would take longer than the grab.
#include "host/clipboard_server.h"
#include "host/module.h"
#include "host/standard_streams.h"
#include "settings/options.h"
#include "shell/grab_once.h"
#include "shell/login_option.h"

#include <cstdio>
#include <string>

namespace {
constexpr char kWindowModule[] = "glimsnap-window";
using WindowMainFn = int (*)(int argc, char** argv);
} // namespace

int main(int argc, char** argv) {
    // Started by a one-shot grab to serve its picture on the clipboard.
    if (host::StartedAsClipboardServer()) return host::ServeClipboard();
    host::SettleStandardStreams();
    if (AnswerInfoOption(argc, argv)) return 0;
    if (int status = 0; AnswerLoginOption(argc, argv, &status)) return status;
    if (AsksForOneGrab(argc, argv)) return GrabOnce(argc, argv);
    host::Hmodule module = host::kNoModule;
    const std::uint32_t error = host::LoadModule(kWindowModule, &module);
    auto* windowMain =
        module
            ? reinterpret_cast<WindowMainFn>(host::QueryProcAddress(module, "GlimsnapWindowMain"))
            : nullptr;
    if (!windowMain) {
        const std::string file = host::ModuleFileName(kWindowModule);
        if (error)
            std::fprintf(
                stderr, "glimsnap: the window program %s cannot be loaded (error %u): %s\n",
                file.c_str(), static_cast<unsigned>(error), host::LastModuleProblem().c_str());
        else
            std::fprintf(stderr,
                         "glimsnap: the window program %s has no entry GlimsnapWindowMain\n",
                         file.c_str());
        return 1;
    }
    return windowMain(argc, argv);
}
