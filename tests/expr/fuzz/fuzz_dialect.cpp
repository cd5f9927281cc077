// libFuzzer target of the expression dialect: each input is evaluated as a typed text
// (UTF-8, a malformed byte taken as itself) with limits low enough that a runaway text
// ends in well under the fuzzer's timeout.
#include <cstdint>
#include <string>

#include "expr/expreval.h"
#include "expr/scripthost.h"

namespace {

std::u16string text_of(const uint8_t* data, size_t size)
{
    std::u16string out;
    for (size_t i = 0; i < size;) {
        const uint8_t b = data[i];
        const int more = b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : b >= 0xc0 ? 1 : 0;
        uint32_t c = more ? b & (0x3f >> more) : b;
        size_t k = 1;
        for (; more && k <= size_t(more) && i + k < size && (data[i + k] & 0xc0) == 0x80; ++k)
            c = c << 6 | (data[i + k] & 0x3f);
        if (k != size_t(more) + 1 || c > 0x10ffff) {
            c = b;
            k = 1;
        }
        if (c >= 0x10000) {
            out += char16_t(0xd800 + ((c - 0x10000) >> 10));
            out += char16_t(0xdc00 + ((c - 0x10000) & 0x3ff));
        } else {
            out += char16_t(c);
        }
        i += k;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ScriptRunLimits limits = script_run_limits_set({2000000, 1500});
    (void)limits;
    const std::u16string text = text_of(data, size);
    double values[4];
    int flags[4];
    expr_evaluate_text(4, values, flags, text.c_str(), u"mm", nullptr);
    return 0;
}
