/*
 * Turns typed text into numbers in two ways. Value lists and single values go to the expression
 * evaluator with a unit word and the known parameters, after which left-out values are filled in.
 * Numbers after a comma, grouped integers and prices are reduced to ASCII and read by the C
 * library. Only the price parser's static result buffer outlives a call, and the next call
 * overwrites it.
 */
#include "model/fmtinput.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "expr/expreval.h"
#include "model/options.h"
#include "core/str.h"
#include "core/strnum.h"
#include "model/header.h"
#include "model/params.h"
#include "platform/strtab.h"

namespace {

// Bounds the stack array of omitted marks; a larger count is refused before evaluation.
constexpr int kMaxValues = 64;

// Each unit beyond ASCII becomes one '?', which ends a number for the C conversions. Null gives an
// empty string.
std::string ascii(const char16_t* text)
{
    std::string s;
    for (; text && *text; ++text) s.push_back(*text < 128 ? char(*text) : '?');
    return s;
}

// The expression dialect's result over the project's parameters followed by the extra
// ones; -1 when they cannot be joined.
int evaluate(ProjectModel* model, const char16_t* text, int count, double* values, int* omitted, int unit_kind,
             const VariantParamList* extra)
{
    VariantParamList* params = model ? params_table(model) : nullptr;
    VariantParamList joined{};
    // Extra parameters are joined behind the project's in a temporary list, so that the project's
    // own table is not extended. Without extras that table is used directly and the temporary list
    // stays empty.
    if (extra && extra->count > 0) {
        if ((params && params_append_all(&joined, params) < 0) || params_append_all(&joined, extra) < 0) {
            params_list_free(&joined);
            return -1;
        }
        params = &joined;
    }
    const int n = expr_evaluate_text(count, values, omitted, text, fmt_unit_word(model, unit_kind), params);
    // Freed only after the evaluation, since params may point to this list.
    params_list_free(&joined);
    return n;
}

}  // namespace

const char16_t* fmt_unit_word(ProjectModel* model, int unit_kind)
{
    switch (unit_kind) {
    case 1: return model_unit_name(model);
    case 2: return u"mm";
    case 3: return u"inch";
    case 4: return model_unit_is_imperial(model) ? u"inch" : u"mm";
    default: return u"";
    }
}

int fmt_values_evaluate(ProjectModel* model, const char16_t* text, double* values, int* read_count, int count,
                        int flags, int unit_kind, const VariantParamList* extra)
{
    *read_count = 0;
    if (!text || !text[0] || count < 1 || count > kMaxValues) return 1;
    int omitted[kMaxValues] = {};
    int n = evaluate(model, text, count, values, omitted, unit_kind, extra);
    if (n < 0) return 1;
    while (n > 0 && omitted[n - 1]) --n;
    *read_count = n;
    if (n < 1) return 1;
    // For count 4 and the values 5, left out, 7, the result is 5, 5, 7, 7, or 5, 0, 7, 0 with bit
    // 0 set. The read count is 3 either way, as padding is not counted.
    bool zeros = flags & 1;
    if (!zeros && omitted[0]) return 1;
    for (int i = 1; i < n; ++i)
        if (omitted[i]) values[i] = zeros ? 0.0 : values[i - 1];
    for (int i = n; i < count; ++i) values[i] = zeros ? 0.0 : values[n - 1];
    return 0;
}

int fmt_value_parse_or_default(ProjectModel* model, double fallback, double* value, const char16_t* text,
                               int unit_kind, const VariantParamList* extra)
{
    int read = 0;
    if (fmt_values_evaluate(model, text, value, &read, 1, 0, unit_kind, extra) == 0) return 0;
    *value = fallback;
    return 1;
}

int fmt_comma_value_parse(ProjectModel*, const char16_t* text, double* value, unsigned char* present)
{
    *value = 0;
    *present = 0;
    std::string s = ascii(text);
    size_t comma = s.find(',');
    if (comma == std::string::npos) return 0;
    std::string rest = s.substr(comma + 1, 260);
    size_t a = rest.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return 2;
    *present = 1;
    *value = std::strtod(rest.c_str() + a, nullptr);
    // The present flag is already set here, so "3,0" returns 0 with the flag at 1, while "3,5"
    // returns 1 with the value 5.
    return std::fabs(*value) >= 1.0 / 1048576.0 ? 1 : 0;
}

int fmt_int_parse_grouped(ProjectModel* model, const char16_t* text)
{
    std::string s = ascii(text);
    // With the option on, "12'500" reads as 12500; with it off, reading stops at the apostrophe
    // and gives 12.
    if (opt_want_separators_get(model)) {
        std::string plain;
        for (char c : s)
            if (c != '\'') plain.push_back(c);
        s = plain;
    }
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    // Clamped to the int range, so 3000000000 gives 2147483647 and does not wrap.
    return int(v > 0x7fffffffLL ? 0x7fffffffLL : v < -0x80000000LL ? -0x80000000LL : v);
}

const char16_t* fmt_price_text_parse(const char16_t* text, int* kind, double* value)
{
    static char16_t result[128];
    *kind = 0;
    *value = 0;
    str_copy_bounded(result, text ? text : u"", 128);
    str_trim_in_place(result);
    if (str_compare(result, u"?", 0) == 0) {
        str_copy_bounded(result, strtab_load(23155), 128);
        *kind = 5;
        return result;
    }
    std::string s = ascii(result);
    // The first comma counts as the decimal point: "12,50 qm" gives 12.5 and the suffix QM, so
    // kind 3.
    size_t comma = s.find(',');
    if (comma != std::string::npos) s[comma] = '.';
    char* end = nullptr;
    *value = std::strtod(s.c_str(), &end);
    std::string suffix = end;
    size_t a = suffix.find_first_not_of(" \t");
    suffix = a == std::string::npos ? "" : suffix.substr(a);
    for (char& c : suffix)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    // Every piece is copied with the room left, so the result never outgrows its buffer.
    str_copy_bounded(result, str_from_double(*value), 126);
    size_t n = str_len(result);
    result[n++] = u' ';
    result[n] = 0;
    static const struct {
        const char* suffix;
        int kind;
        const char16_t* text;
    } rows[] = {
        {"", 1, u""},      {"ST", 1, u""},     {"PC", 1, u""},      {"M", 2, u"/ m"},     {"F", 2, u"/ ft"},
        {"FT", 2, u"/ ft"}, {"QM", 3, u"/ m²"}, {"M2", 3, u"/ m²"},  {"SQF", 3, u"/ ft²"}, {"SQFT", 3, u"/ ft²"},
        {"F2", 3, u"/ ft²"}, {"FT2", 3, u"/ ft²"}, {"CM", 4, u"/ m³"}, {"M3", 4, u"/ m³"}, {"F3", 4, u"/ ft³"},
        {"FT3", 4, u"/ ft³"},
    };
    // The whole suffix must match a row. An unknown one leaves kind 0 and is dropped from the
    // text, which then ends with the space after the number, as a price per piece does.
    for (const auto& r : rows) {
        if (suffix != r.suffix) continue;
        *kind = r.kind;
        str_copy_bounded(result + n, r.text, 128 - n);
        break;
    }
    return result;
}
