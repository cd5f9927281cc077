// libFuzzer target: every input is loaded as a project file through the whole driver.
#include <cstdint>
#include <cstdio>
#include <string>

#include "model/model.h"
#include "projfile/pfload.h"
#include "model/dlgmsg.h"
#include "support/fuzzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ProjectModel* model = [] {
        ProjectModel* m = nullptr;
        model_create(&m, 1);
        return m;
    }();
    static const std::string path = fuzz_input_path(".omo");
    if (!fuzz_input_write(path, data, size)) return 0;
    std::u16string wide(path.begin(), path.end());
    int shown = 0;
    projfile_load(model, wide.c_str(), 1, 1, 1, 1, 0, &shown);
    std::remove(path.c_str());
    dlg_messages_clear();
    return 0;
}
