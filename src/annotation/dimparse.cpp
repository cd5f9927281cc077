// Parameter dimensions written as text in older files: "?" marks a parameter, "!" a
// shown name, "*" a starred name, "/" the divisions, "$" ends the name, "(...)" holds
// the preset and "{" stands for a literal "?".
#include "annotation/dimread.h"

#include "annotation/dimtab.h"
#include "attributes/attrcol.h"
#include "core/memheap.h"
#include "core/str.h"
#include "core/strnum.h"
#include "model/model.h"

#include <cmath>
#include <cstring>

namespace {

enum { PART_UNITS = 120, TRIM_UNITS = 128, PRESET_UNITS = 60 };
// More divisions than a dimension line can show are taken as a damaged text.
constexpr int kMaxDivisions = 1000;

struct Marks {
    int skip;
    int questions;  // 0, 1 or 2 (two or more)
    int bang;
};

Marks marks_of(const char16_t* t)
{
    Marks m{0, 0, 0};
    const char16_t* q = nullptr;
    for (const char16_t* p = t; *p; ++p)
        if (*p == u'?') {
            if (!q) q = p;
            else {
                m.questions = 2;
                break;
            }
        }
    if (q && m.questions == 0) m.questions = 1;
    if (m.questions) m.skip = m.questions;
    else if (t[0] == u'!') m.skip = 1, m.bang = 1;
    const int n = int(str_len(t));
    if (m.skip > n) m.skip = n;
    return m;
}

void braces_to_questions(char16_t* s)
{
    for (; *s; ++s)
        if (*s == u'{') *s = u'?';
}

void cut_at(char16_t* s, char16_t c)
{
    for (; *s; ++s)
        if (*s == c) {
            *s = 0;
            return;
        }
}

// The trimmed text after its markers, "{" as "?"; empty when it does not fit `units`.
void after_marks(const char16_t* text, char16_t* out, int units, Marks* marks)
{
    char16_t trimmed[TRIM_UNITS];
    str_copy_trimmed(trimmed, TRIM_UNITS, text ? text : u"");
    *marks = marks_of(trimmed);
    const char16_t* rest = trimmed + marks->skip;
    out[0] = 0;
    if (str_len(rest) < size_t(units)) std::memcpy(out, rest, (str_len(rest) + 1) * sizeof(char16_t));
    braces_to_questions(out);
}

}  // namespace

const char16_t* dim_text_display_part(const char16_t* text)
{
    static char16_t buffer[PART_UNITS];
    Marks m;
    after_marks(text, buffer, PART_UNITS, &m);
    return buffer;
}

const char16_t* dim_text_name_part(const char16_t* text, int* name_mode, int* star)
{
    static char16_t buffer[PART_UNITS];
    Marks m;
    after_marks(text, buffer, PART_UNITS, &m);
    const bool marked = m.questions > 0;
    int mode = m.questions == 2 || m.bang ? 1 : 0;
    *star = 0;
    if (buffer[0]) {
        if (buffer[0] == u'*') {
            *star = 1;
            std::memmove(buffer, buffer + 1, str_len(buffer) * sizeof(char16_t));
        }
        cut_at(buffer, u'$');
        cut_at(buffer, u'(');
    }
    if (!marked && buffer[0] && mode == 0) mode = 2;
    *name_mode = mode;
    return buffer;
}

int dim_text_parse(const char16_t* text, DimTextParse* out)
{
    std::memset(out, 0, sizeof *out);
    if (!text) text = u"";
    char16_t trimmed[TRIM_UNITS];
    str_copy_trimmed(trimmed, TRIM_UNITS, text);
    out->is_param = str_find_simple(trimmed, u"?", 0) != nullptr;
    out->divisions = 1;
    if (out->is_param) {
        const char16_t* display = dim_text_display_part(text);
        if (const char16_t* slash = str_find_simple(display, u"/", 0)) {
            char16_t after[TRIM_UNITS];
            str_copy_trimmed(after, TRIM_UNITS, slash + 1);
            const double v = std::trunc(str_to_double(after));
            if (v > 0) out->divisions = v > kMaxDivisions ? kMaxDivisions + 1 : int(v);
        }
    }
    out->has_dollar = str_find_simple(text, u"$", 0) != nullptr;
    const char16_t* name = dim_text_name_part(text, &out->name_mode, &out->star);
    str_copy_bounded(out->name, name, PART_UNITS);
    cut_at(out->name, u'/');

    const char16_t* display = dim_text_display_part(text);
    char16_t preset[PRESET_UNITS];
    preset[0] = 0;
    if (str_len(display) < PRESET_UNITS) std::memcpy(preset, display, (str_len(display) + 1) * sizeof(char16_t));
    const char16_t* p = preset[0] == u'*' ? preset + 1 : preset;
    if (const char16_t* open = str_find_simple(p, u"(", 0)) {
        const char16_t* from = open + 1;
        const char16_t* close = str_find_simple(from, u")", 0);
        size_t n = close ? size_t(close - from) : str_len(from);
        if (!close && n > 0) --n;
        std::memcpy(out->preset, from, n * sizeof(char16_t));
        out->preset[n] = 0;
    }
    return 1;
}

void dim_texts_parse(ProjectModel* model, const char16_t* texts)
{
    if (!texts) return;
    const int c = dim_count_get(model);
    // Each dimension is numbered after the highest number any dimension holds at that
    // moment; numbers only rise, so the maximum is kept as the loop runs instead of
    // scanning every dimension for each one.
    int seq_max = dim_param_seq_max(model);
    for (int i = 1; i <= c; ++i) {
        if (dim_is_deleted(model, i, 0) || !dim_is_linear(model, i, 0)) continue;
        DimRecord* r = dim_record_get(model, 0, i);
        DimParam& p = r->param;
        p.param_flags = 0;
        dim_param_preset_set(model, i, 0, u"");
        mem_heap_free(p.positions);
        p.positions = nullptr;
        p.position_count = 0;
        dim_param_name_set(model, i, 0, nullptr);

        DimTextParse t;
        dim_text_parse(texts + int64_t(i) * DIM_TEXT_SLOT_UNITS, &t);
        dim_flag_param_set(model, i, t.is_param);
        dim_flag_dollar_set(model, i, t.has_dollar);
        dim_param_star_set(model, i, t.star);
        p.name_mode = t.name_mode;
        p.end_side = 0;
        dim_param_name_set(model, i, 0, t.name);
        dim_param_preset_set(model, i, 0, t.preset);
        p.param_seq = ++seq_max;

        if (t.divisions > kMaxDivisions) continue;
        double positions[kMaxDivisions];
        if (t.divisions == 1) {
            p.position_mode = 1;
            positions[0] = r->text_along >= 0 && r->text_along <= 1 ? r->text_along : 0.5;
        } else {
            p.position_mode = 0;
            for (int k = 1; k <= t.divisions; ++k) positions[k - 1] = double(k) / (t.divisions + 1);
        }
        if (dim_param_positions_set(model, i, 0, t.divisions, positions) < 0) continue;
        IntList parts{};
        for (int q = model_part_count(model); q >= 1; --q) list_int_append(attr_part_pid_get(model, q), &parts);
        dim_param_parts_set(model, i, 0, &parts);
        list_int_free(&parts);
    }
}
