// libFuzzer target: every input is loaded as a project file through the whole driver,
// and built for the screen as a paint would: after a load that succeeds, and while the
// message of one that fails is up (the document is half read then).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/init.h>

#include "model/dlgmsg.h"
#include "model/model.h"
#include "ogl2/oglcontext.h"
#include "projfile/pfload.h"
#include "support/screenbuild.h"

namespace {

// The shared GL context, made once when there is a display (scripts/fuzz starts one);
// without it the inputs are only loaded.
bool screen_ready()
{
    static const bool ready = [] {
        if (!std::getenv("DISPLAY")) return false;
        static int argc = 1;
        static char name[] = "fuzz_projfile";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return false;
        wxSetAssertHandler(nullptr);
        return CreateDumvaZevuroz() == 0;
    }();
    return ready;
}

int paint_under_message(int kind, int, const char16_t*, int)
{
    screen_build_all();
    return kind == DLG_KIND_YES_NO ? 7 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ProjectModel* model = [] {
        ProjectModel* m = nullptr;
        model_create(&m, 1);
        return m;
    }();
    static const bool screen = screen_ready();
    static const std::string path = "/tmp/ormix-fuzz-" + std::to_string(getpid()) + ".omo";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::u16string wide(path.begin(), path.end());
    int shown = 0;
    if (screen) dlg_message_answer_set(paint_under_message);
    // The builders draw the program's document.
    ProjectModel* target = screen ? model_static() : model;
    if (projfile_load(target, wide.c_str(), 1, 1, 1, 1, 0, &shown) == 0 && screen) screen_build_all();
    // Each fork child has its own pid and so its own file: nothing may stay behind.
    std::remove(path.c_str());
    dlg_messages_clear();
    return 0;
}
