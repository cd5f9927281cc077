#include "model/fmtvalue.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <string>

#include "annotation/dimunit.h"
#include "model/fmtrecall.h"
#include "model/options.h"
#include "core/str.h"
#include "core/enc.h"
#include "model/header.h"
#include "platform/strtab.h"

namespace {

constexpr double kTolerance = 1.0 / (1 << 20);

template <int Slots, int Size>
struct Ring {
    char16_t slot[Slots][Size];
    int next = 0;
    char16_t* advance()
    {
        next = next + 1 >= Slots ? 0 : next + 1;
        slot[next][0] = 0;
        return slot[next];
    }
};

Ring<9, 362> number_ring;
Ring<9, 349> value_ring;
Ring<9, 80> imperial_ring;
Ring<90, 349> length_ring;

void widen(const char* s, char16_t* out, size_t size)
{
    size_t i = 0;
    for (; s[i] && i + 1 < size; ++i) out[i] = char16_t(static_cast<unsigned char>(s[i]));
    out[i] = 0;
}

void append(char16_t* out, const char16_t* text, size_t size)
{
    size_t n = str_len(out);
    if (n < size) str_copy_bounded(out + n, text, size - n);
}

void strip_zeros(char* s)
{
    if (!std::strchr(s, '.')) return;
    size_t n = std::strlen(s);
    while (n > 1 && s[n - 1] == '0') s[--n] = 0;
    if (n > 1 && s[n - 1] == '.') s[--n] = 0;
}

// Whole centimetres below one metre, else metres with two decimals; the millimetre
// digit goes to raised.
void architectural(double x, char* text, size_t size, char16_t* raised)
{
    long long mm = (long long)((x + 0.0005) * 1000.0);
    double c = double(mm) / 10.0;
    if (raised) {
        double shifted = c + 0.05;
        int digit = int((shifted - std::trunc(shifted)) * 10.0);
        if (digit != 0) {
            char d[16];
            std::snprintf(d, sizeof d, "%d", digit);
            widen(d, raised, 16);
        }
    }
    long long w = (long long)c;
    if (w < 100) std::snprintf(text, size, "%lld", w);
    else std::snprintf(text, size, "%.2lf", double(w) * 0.01);
}

}  // namespace

const char16_t* fmt_number_text(double x, int decimals, char16_t* raised, int arch, int strip)
{
    char16_t* out = number_ring.advance();
    if (raised) raised[0] = 0;
    int n = decimals < 17 ? decimals : 17;
    char text[400];
    if (n > 0 && !arch) {
        std::snprintf(text, sizeof text, "%.*lf", n, x);
        if (strip) strip_zeros(text);
    } else if (n == 0 || (n < 0 && !arch)) {
        double a = std::fabs(x);
        if (a >= 1) {
            // Six decimals of a + 0.5, cut at the point: half rounds away from zero and
            // noise below 5e-7 (2.4999999999 for 2.5) is absorbed by the printing.
            std::snprintf(text, sizeof text, "%lf", std::copysign(a + 0.5, x));
            if (char* point = std::strchr(text + 1, '.')) *point = 0;
        } else {
            std::snprintf(text, sizeof text, "%s", a >= 0.5 ? (x < 0 ? "-1" : "1") : "0");
        }
    } else {
        architectural(x, text, sizeof text, raised);
    }
    widen(text, out, 362);
    return out;
}

const char16_t* fmt_imperial_text(ProjectModel* model, double x, int unit_mark)
{
    char16_t* out = imperial_ring.advance();
    int p = opt_imperial_potenz_get(model);
    if (p < 0) p = 0;
    if (p > 30) p = 30;
    double step = 1.0 / double(1 << p);
    int s = x < 0 ? -1 : 1;
    double a = std::fabs(x);
    int style = opt_imperial_style_get(model);
    if (style != 1 && style != 3) return out;
    // Beyond the range of whole inches as int the value is written as a decimal.
    if (!(a < 2147483648.0)) {
        str_copy_bounded(out, fmt_number_text(x, 3, nullptr, 0, 1), 80);
        if (unit_mark) append(out, u"\"", 80);
        return out;
    }
    double tol = kTolerance * (model_unit_is_imperial(model) ? 25.4 : 1.0);
    if (std::fabs(a - std::trunc(a) - 1) < tol) a = std::trunc(a) + 1;
    long long feet = 0;
    double inches = a;
    if (style == 3) {
        feet = (long long)(a / 12);
        inches = a - 12.0 * double(feet);
    }
    long long whole = (long long)inches;
    double f = inches - double(whole);
    long long num = 0, den = 1;
    if (f >= step) {
        for (int k = 1; k <= p; ++k) {
            den = 1LL << k;
            num = (long long)(f * double(den) + 0.5);
            double scaled = f * double(den);
            if (scaled - std::trunc(scaled) < step) break;
        }
        while (den > 2 && num % 2 == 0) {
            num /= 2;
            den /= 2;
        }
        if (num == den) {
            ++whole;
            num = 0;
        }
    }
    char text[96];
    auto inch_forms = [&](char* t, size_t size, bool signed_parts) {
        long long sg = signed_parts ? s : 1;
        if (num == 0) std::snprintf(t, size, "%lld", whole * sg);
        else if (whole > 0) std::snprintf(t, size, "%lld %lld/%lld", whole * sg, num, den);
        else std::snprintf(t, size, "%lld/%lld", num * sg, den);
    };
    bool mark = unit_mark != 0;
    if (style == 1) {
        inch_forms(text, sizeof text, true);
    } else {
        if (whole == 12) {
            ++feet;
            whole = 0;
        }
        if (feet > 0) {
            int n = std::snprintf(text, sizeof text, "%lld' ", feet * s);
            if (num > 0 || whole > 0) inch_forms(text + n, sizeof text - size_t(n), false);
        } else {
            inch_forms(text, sizeof text, true);
        }
        mark = mark && (whole > 0 || num > 0);
    }
    widen(text, out, 80);
    if (mark) append(out, u"\"", 80);
    return out;
}

const char16_t* fmt_value_text(ProjectModel* model, double value, int decimals, int metric, char16_t* raised,
                               int arch, int kind, int unit_mark, int strip, int remember)
{
    char16_t* out = value_ring.advance();
    if (kind == 1 || (metric == 1 && kind != 2)) {
        const char16_t* text = fmt_number_text(value, decimals, raised, arch, strip);
        if (remember != 1) return text;
        // The recall suffix needs room: the result moves into this formatter's slot.
        str_copy_bounded(out, text, 345);
        fmt_recall_remember(out, value);
        return out;
    }
    int style = opt_imperial_style_get(model);
    if (style == 4) {
        str_copy_bounded(out, fmt_value_text(model, value / 12, 4, metric, nullptr, 0, 1, 0, strip, remember), 349);
        append(out, u"'", 349);
        return out;
    }
    if (style == 2) {
        str_copy_bounded(out, fmt_value_text(model, value, decimals > 1 ? decimals : 1, metric, nullptr, 0, 1, 0, strip,
                                             remember),
                         349);
        if (unit_mark == 1) append(out, u"\"", 349);
        return out;
    }
    int p = opt_imperial_potenz_get(model);
    if (std::fabs(value) < 1.0 / double(1 << (p < 0 ? 0 : p > 30 ? 30 : p))) {
        str_copy_bounded(out, fmt_number_text(value, metric == 0 ? decimals + 1 : decimals, raised, arch, 1), 349);
        if (unit_mark == 1) append(out, u"\"", 349);
        return out;
    }
    return fmt_imperial_text(model, value, unit_mark);
}

const char16_t* fmt_length_text(ProjectModel* model, double value, int decimals, int kind, int unit_mark, int strip,
                                int remember)
{
    char16_t* out = length_ring.advance();
    str_copy_bounded(out,
                     fmt_value_text(model, value, std::abs(decimals), !model_unit_is_imperial(model), nullptr, 0, kind,
                                    unit_mark, strip, remember),
                     349);
    return out;
}

const char16_t* fmt_length_text_2dec(ProjectModel* model, double value)
{
    return fmt_length_text(model, value, 2, 1, 0, 1, 0);
}

const char16_t* fmt_length_text_plain(ProjectModel* model, double value, int decimals)
{
    return fmt_length_text(model, value, decimals, 1, 0, 1, 0);
}

const char16_t* fmt_length_text_project(ProjectModel* model, double value)
{
    return fmt_length_text(model, value, opt_length_unit_get(model), 0, 0, 1, 0);
}

void fmt_byte_size_text(ProjectModel* model, int64_t bytes, char16_t* number, char16_t* unit)
{
    double v = double(bytes);
    if (v < 1000) {
        char text[32];
        std::snprintf(text, sizeof text, "%lld", (long long)bytes);
        widen(text, number, 32);
        str_copy_bounded(unit, u"Byte", 5);
        return;
    }
    static const struct {
        double below, scale;
        const char16_t* unit;
    } steps[] = {{1e6, 1e-3, u"KB"}, {1e9, 1e-6, u"MB"}, {1e12, 1e-9, u"GB"}, {INFINITY, 1e-12, u"TB"}};
    for (const auto& s : steps) {
        if (v >= s.below) continue;
        str_copy_bounded(number, fmt_length_text(model, v * s.scale, 3, 1, 0, 1, 0), 32);
        str_copy_bounded(unit, s.unit, 5);
        return;
    }
}

const char16_t* fmt_int_grouped(ProjectModel* model, int32_t value, char16_t* out, int capacity)
{
    if (!out || capacity <= 0) return out;
    // The magnitude in 64 bits: -2^31 has no 32-bit magnitude.
    long long magnitude = value < 0 ? -(long long)value : (long long)value;
    char digits[16], text[32];
    int n = std::snprintf(digits, sizeof digits, "%lld", magnitude);
    int k = 0;
    if (value < 0) text[k++] = '-';
    bool groups = opt_want_separators_get(model) != 0;
    for (int i = 0; i < n; ++i) {
        if (groups && i > 0 && (n - i) % 3 == 0) text[k++] = '\'';
        text[k++] = digits[i];
    }
    text[k] = 0;
    if (k + 1 > capacity) out[0] = 0;
    else widen(text, out, size_t(capacity));
    return out;
}

namespace {

// The folding of natural order: full-width forms to ASCII, hiragana to katakana, then
// ASCII and Latin-1 capitals to small letters. Small tables, no locale.
char16_t natural_fold(char16_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E) c = char16_t(c - 0xFF01 + 0x21);
    else if (c == 0x3000) c = u' ';
    else if (c >= 0x3041 && c <= 0x3096) c = char16_t(c + 0x60);
    if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 32);
    return c;
}

bool natural_digit(char16_t c) { return natural_fold(c) >= u'0' && natural_fold(c) <= u'9'; }

}  // namespace

int fmt_compare_natural(const char16_t* a, const char16_t* b)
{
    while (*a && *b) {
        if (natural_digit(*a) && natural_digit(*b)) {
            while (natural_fold(*a) == u'0' && natural_digit(a[1])) ++a;
            while (natural_fold(*b) == u'0' && natural_digit(b[1])) ++b;
            const char16_t *ea = a, *eb = b;
            while (natural_digit(*ea)) ++ea;
            while (natural_digit(*eb)) ++eb;
            if (ea - a != eb - b) return ea - a < eb - b ? -1 : 1;
            for (; a < ea; ++a, ++b)
                if (natural_fold(*a) != natural_fold(*b)) return natural_fold(*a) < natural_fold(*b) ? -1 : 1;
            continue;
        }
        const char16_t x = natural_fold(*a), y = natural_fold(*b);
        if (x != y) return x < y ? -1 : 1;
        ++a;
        ++b;
    }
    return *a ? 1 : *b ? -1 : 0;
}

int fmt_date_parse(const char16_t* text, int* year, int* month, int* day)
{
    char s[64];
    size_t i = 0;
    for (; text && text[i] && i + 1 < sizeof s; ++i) s[i] = text[i] < 128 ? char(text[i]) : '?';
    s[i] = 0;
    int y = 0, m = 0, d = 0;
    if (std::sscanf(s, "%4d-%2d-%2d", &y, &m, &d) == 3) {
        *year = y;
        *month = m;
        *day = d;
        return 1;
    }
    char sep = std::strchr(s, '.') ? '.' : std::strchr(s, '/') ? '/' : 0;
    if (!sep) return 0;
    const char* first = std::strchr(s, sep);
    const char* second = std::strchr(first + 1, sep);
    if (!second) return 0;
    int a = int(std::strtod(s, nullptr)), b = int(std::strtod(first + 1, nullptr));
    y = int(std::strtod(second + 1, nullptr));
    d = sep == '.' ? a : b;
    m = sep == '.' ? b : a;
    *year = y;
    *month = m;
    *day = d;
    return d < 32 && m <= 12 ? 1 : 0;
}

namespace {

// Removes every occurrence of word (compared ignoring ASCII case) from text.
void remove_nocase(std::u16string& text, const std::u16string& word)
{
    if (word.empty()) return;
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (size_t i = 0; i + word.size() <= text.size();) {
        size_t k = 0;
        while (k < word.size() && lower(text[i + k]) == lower(word[k])) ++k;
        if (k == word.size()) text.erase(i, word.size());
        else ++i;
    }
}

// strftime under LC_TIME into a wide buffer.
int time_text(char16_t* out, int capacity, const char* format, std::time_t t)
{
    if (!out || capacity <= 0) return 0;
    out[0] = 0;
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return 0;
    char text[128];
    size_t n = std::strftime(text, sizeof text, format, &tm);
    if (n == 0) return 0;
    str_utf8_to_wide_into(text, ptrdiff_t(n), out, size_t(capacity));
    return int(str_len(out));
}

// The length of the strftime conversion at f[i] == '%': flags, width, E or O, letter.
size_t conversion_length(const std::string& f, size_t i)
{
    size_t j = i + 1;
    while (j < f.size() && std::string("_-0^#").find(f[j]) != std::string::npos) ++j;
    while (j < f.size() && f[j] >= '0' && f[j] <= '9') ++j;
    if (j < f.size() && (f[j] == 'E' || f[j] == 'O')) ++j;
    return (j < f.size() ? j + 1 : j) - i;
}

// %T, %R and %r written out, so that the seconds they hold can be found.
std::string time_format_expand(const std::string& f, const char* ampm)
{
    std::string out;
    for (size_t i = 0; i < f.size();) {
        if (f[i] != '%') {
            out.push_back(f[i++]);
            continue;
        }
        const size_t n = conversion_length(f, i);
        const char letter = f[i + n - 1];
        if (letter == 'T') out += "%H:%M:%S";
        else if (letter == 'R') out += "%H:%M";
        else if (letter == 'r') out += ampm && *ampm ? ampm : "%I:%M:%S %p";
        else out.append(f, i, n);
        i += n;
    }
    return out;
}

bool ascii_punct_only(const std::string& s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80 || !std::ispunct(static_cast<unsigned char>(c))) return false;
    return !s.empty();
}

}  // namespace

int fmt_time_format_without_seconds(const char* t_fmt, const char* t_fmt_ampm, char* out, int capacity)
{
    if (!out || capacity <= 0) return 0;
    // The 12-hour form may itself be given as %r inside the time format.
    std::string f = time_format_expand(time_format_expand(t_fmt ? t_fmt : "", t_fmt_ampm), t_fmt_ampm);
    size_t at = std::string::npos, length = 0, previous_end = 0;
    for (size_t i = 0; i < f.size();) {
        if (f[i] != '%') {
            ++i;
            continue;
        }
        const size_t n = conversion_length(f, i);
        if (f[i + n - 1] == 'S') {
            at = i, length = n;
            break;
        }
        i += n;
        previous_end = i;
    }
    if (at != std::string::npos) {
        const std::string before = f.substr(previous_end, at - previous_end);
        if (ascii_punct_only(before)) {
            // "%H:%M:%S", "%I.%M.%S %p": the separator goes with the seconds.
            f.erase(previous_end, at + length - previous_end);
        } else {
            // "%H時%M分%S秒", "%Hh%Mm%Ss": the seconds' unit goes with them.
            size_t end = at + length;
            while (end < f.size() && f[end] != ' ' && f[end] != '%') ++end;
            f.erase(at, end - at);
        }
    }
    const size_t first = f.find_first_not_of(' '), last = f.find_last_not_of(' ');
    f = first == std::string::npos ? std::string() : f.substr(first, last - first + 1);
    if (f.empty()) f = "%H:%M";
    std::snprintf(out, size_t(capacity), "%s", f.c_str());
    return int(std::strlen(out));
}

const char16_t* fmt_label_text_clean(const char16_t* text)
{
    static char16_t out[256];
    std::u16string s;
    for (const char16_t* p = text ? text : u""; *p && s.size() < 255; ++p)
        if (*p != u'$') s.push_back(*p);
    std::u16string word = strtab_load(20838);
    for (const std::u16string& w : {word, std::u16string(u"noflat")}) {
        remove_nocase(s, u"(" + w + u")");
        remove_nocase(s, w);
    }
    str_copy_bounded(out, s.c_str(), 256);
    str_trim_in_place(out);
    return out;
}

int fmt_date_today(char16_t* out, int capacity) { return time_text(out, capacity, "%x", std::time(nullptr)); }
int fmt_date_of_time(char16_t* out, int capacity, int64_t time) { return time_text(out, capacity, "%x", std::time_t(time)); }
int fmt_time_now_text(char16_t* out, int capacity)
{
    char format[128];
    fmt_time_format_without_seconds(nl_langinfo(T_FMT), nl_langinfo(T_FMT_AMPM), format, sizeof format);
    return time_text(out, capacity, format, std::time(nullptr));
}

int fmt_year_now()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    return localtime_r(&t, &tm) ? tm.tm_year + 1900 : 0;
}

const char16_t* fmt_length_text_remember(ProjectModel* model, double value, int decimals)
{
    return fmt_length_text(model, value, decimals, 1, 0, 1, 1);
}

const char16_t* fmt_dim_value_text(ProjectModel* model, double value, int decimals, int metric, char16_t* raised,
                                   int architectural)
{
    if (architectural && metric == 1) {
        value *= dim_unit_meters_get(model);
        decimals = 2;
    } else {
        architectural = 0;
    }
    return fmt_value_text(model, value, decimals, metric, raised, architectural, metric ? 0 : 2, 1, 1, 0);
}

const char16_t* fmt_triple_text(ProjectModel* model, double a, double b, double c, int remember)
{
    static char16_t out[1024];
    const double v[3] = {a, b, c};
    out[0] = 0;
    for (int i = 0; i < 3; ++i) {
        if (i) append(out, u",", 1024);
        const double x = std::isfinite(v[i]) ? v[i] : 0.0;
        append(out, fmt_length_text(model, x, opt_length_unit_get(model), 0, 0, 1, remember), 1024);
    }
    return out;
}

const char16_t* fmt_diameter_sign_get() { return u"\u2205"; }

double fmt_time_now()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
