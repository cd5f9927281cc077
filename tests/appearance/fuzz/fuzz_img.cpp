// libFuzzer target of one picture reader, chosen at build time by IMG_FUZZ_TARGET.
#include <cstdint>
#include <cstring>

#include "imgfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ImgFuzzTarget* target = [] {
        for (const ImgFuzzTarget& t : img_fuzz_targets())
            if (std::strcmp(t.name, IMG_FUZZ_TARGET) == 0) return &t;
        return &img_fuzz_targets().front();
    }();
    img_fuzz_one(*target, data, size);
    return 0;
}
