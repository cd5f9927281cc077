// libFuzzer target: every input is loaded as a project file through the whole driver,
// and built for the screen as a paint would: after a load that succeeds, and while the
// message of one that fails is up (the document is half read then).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/dlgmsg.h"
#include "model/model.h"
#include "projfile/pfload.h"
#include "support/fuzzfile.h"
#include "support/screenbuild.h"

namespace {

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
    // A display is there when scripts/fuzz starts one; without it inputs are only loaded.
    static const bool screen = screen_build_start(screen_build_assertion_aborts);
    static const std::string path = fuzz_input_path(".omo");
    if (!fuzz_input_write(path, data, size)) return 0;
    std::u16string wide(path.begin(), path.end());
    int shown = 0;
    if (screen) dlg_message_answer_set(paint_under_message);
    // The builders draw the program's document.
    ProjectModel* target = screen ? model_static() : model;
    if (projfile_load(target, wide.c_str(), 1, 1, 1, 1, 0, &shown) == 0 && screen) screen_build_all();
    std::remove(path.c_str());
    dlg_messages_clear();
    return 0;
}
