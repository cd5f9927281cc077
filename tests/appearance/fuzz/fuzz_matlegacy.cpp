// libFuzzer target of the legacy material library (".mat") reader: each input is read as
// a library file into a fresh model.
#include <cstdint>
#include <cstdio>
#include <string>

#include "appearance/mat.h"
#include "model/model.h"
#include "support/fuzzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz_input_path(".mat");
    if (!fuzz_input_write(path, data, size)) return 0;
    const std::u16string wide(path.begin(), path.end());
    ProjectModel* model = nullptr;
    if (model_create(&model, 0) == 0) {
        mat_legacy_read(model, wide.c_str());
        model_release(model);
    }
    std::remove(path.c_str());
    return 0;
}
