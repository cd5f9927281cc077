// libFuzzer target of the dimension-settings XML reader: each input is read as a settings
// file over the default style.
#include <cstdint>
#include <cstdio>
#include <string>

#include "annotation/dimstyle.h"
#include "support/fuzzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz_input_path(".xml");
    if (!fuzz_input_write(path, data, size)) return 0;
    const std::u16string wide(path.begin(), path.end());
    DimStyle style{};
    DimStyleTexts texts{};
    dim_style_defaults(&style, &texts, 1);
    dim_settings_xml_read(&style, &texts, wide.c_str());
    dim_style_release(&style);
    dim_style_texts_release(&texts);
    std::remove(path.c_str());
    return 0;
}
