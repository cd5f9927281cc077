// libFuzzer target: every input is loaded as a project file through the whole driver.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "model/model.h"
#include "projfile/pfload.h"
#include "model/dlgmsg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ProjectModel* model = [] {
        ProjectModel* m = nullptr;
        model_create(&m, 1);
        return m;
    }();
    static const std::string path = "/tmp/ormix-fuzz-" + std::to_string(getpid()) + ".omo";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::u16string wide(path.begin(), path.end());
    int shown = 0;
    projfile_load(model, wide.c_str(), 1, 1, 1, 1, 0, &shown);
    // Each fork child has its own pid and so its own file: nothing may stay behind.
    std::remove(path.c_str());
    dlg_messages_clear();
    return 0;
}
