#include "plot/plotout.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace {

// The program may run under a locale whose decimal separator is a comma: file formats
// need the point whatever the user's settings.
locale_t c_locale()
{
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

int vformat(char* buf, size_t size, const char* format, va_list args)
{
    const locale_t c = c_locale();
    const locale_t previous = c ? uselocale(c) : nullptr;
    const int n = std::vsnprintf(buf, size, format, args);
    if (previous) uselocale(previous);
    return n;
}

}  // namespace

int plot_out_bytes(const PlotOutput* out, const void* data, size_t n)
{
    if (n == 0) return 0;
    if (!out || !out->write) return -1;
    return out->write(data, 1, n, out->user) == n ? 0 : -1;
}

int plot_format(char* buf, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = vformat(buf, size, format, args);
    va_end(args);
    return n >= 0 && size_t(n) < size ? n : -1;
}

int plot_out_printf(const PlotOutput* out, const char* format, ...)
{
    char small[256];
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int n = vformat(small, sizeof small, format, args);
    va_end(args);
    int rc = -1;
    if (n >= 0 && size_t(n) < sizeof small) {
        rc = plot_out_bytes(out, small, size_t(n));
    } else if (n >= 0) {
        std::vector<char> big(size_t(n) + 1);
        vformat(big.data(), big.size(), format, again);
        rc = plot_out_bytes(out, big.data(), size_t(n));
    }
    va_end(again);
    return rc;
}

size_t plot_out_file_write(const void* data, size_t size, size_t count, void* user)
{
    return std::fwrite(data, size, count, static_cast<FILE*>(user));
}
