// The scale list of the construction view: built-in scales and the model's list.
#include "model/options.h"

#include <cmath>

#include "annotation/dimdraw.h"
#include "annotation/dimtab.h"
#include "annotation/textview.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/str.h"
#include "core/strnum.h"
#include "model/header.h"
#include "model/model.h"
#include "model/viewhook.h"
#include "platform/strtab.h"

namespace {
// 1-based; index 0 holds nothing.
const double builtin_scales[] = {0, 1, 2, 2.5, 5, 10, 15, 20, 25, 50, 75, 100, 125, 1000};
constexpr int kBuiltinCount = 13;
// The longest scale text the footer shows, in units.
constexpr size_t kScaleTextUnits = 127;

// The table's format with its "%s" replaced by number (the format is not handed to
// printf, so a stray conversion in a translation cannot read past the arguments).
int scale_text_compose(char16_t** text, int format_id, const char16_t* number)
{
    const char16_t* format = strtab_load(format_id);
    const char16_t* slot = str_find_simple(format, u"%s", 0);
    char16_t composed[kScaleTextUnits + 1];
    size_t n = 0;
    auto put = [&](const char16_t* s, size_t len) {
        for (size_t i = 0; i < len && n < kScaleTextUnits; ++i) composed[n++] = s[i];
    };
    if (slot) {
        put(format, size_t(slot - format));
        put(number, str_len(number));
        put(slot + 2, str_len(slot + 2));
    } else {
        put(format, str_len(format));
    }
    composed[n] = 0;
    return str_set_copy(text, composed) < 0 ? -8001 : 0;
}

// Places kept for a scale of 1 or more: fewer than decimals only where the number is large.
int scale_places(double scale, int decimals)
{
    if (scale < 10) return decimals > 2 ? decimals : 2;
    if (scale < 100) return decimals > 1 ? decimals : 1;
    return decimals;
}
}  // namespace

const double* opt_scale_builtin_get(int* count)
{
    if (count) *count = kBuiltinCount;
    return builtin_scales;
}

DoublePairList* opt_scale_list_get(ProjectModel* model) { return &model->options.scale_list; }

DoublePairList* opt_scale_list_clear(ProjectModel* model)
{
    model->options.scale_list.count = 0;
    return &model->options.scale_list;
}

void opt_scale_list_load_builtin(ProjectModel* model)
{
    DoublePairList* list = opt_scale_list_clear(model);
    for (int i = 1; i <= kBuiltinCount; ++i)
        if (list_doublepair_append(builtin_scales[i], -1, list) < 0) return;
}

int opt_scale_list_count(ProjectModel* model) { return model->options.scale_list.count; }

double opt_scale_list_value(ProjectModel* model, int i) { return model->options.scale_list.first[i]; }

int opt_scale_list_current_index(ProjectModel* model)
{
    const double scale = model_scale(model);
    for (int i = 1; i <= opt_scale_list_count(model); ++i)
        if (std::fabs(opt_scale_list_value(model, i) - scale) < math_tolerance) return i;
    return 1;
}

void opt_scale_list_free(ProjectModel* model) { list_intpair_free(&model->options.scale_list); }

int opt_scale_text(char16_t** text, double scale, int exact, int reduction_decimals, int decimals)
{
    if (scale > math_tolerance && scale < 1) {
        const double reduction = math_round_to_step(1.0 / scale, -reduction_decimals);
        return scale_text_compose(text, 13964, str_from_double(reduction));
    }
    double shown = scale;
    if (!exact) shown = math_round_to_step(scale, -scale_places(scale, decimals));
    if (shown >= 10000) return scale_text_compose(text, 13984, str_trim_temp(str_from_double(shown)));
    return scale_text_compose(text, 13965, str_from_double(shown));
}

void opt_construction_scale_apply(ProjectModel* model, double scale)
{
    if (std::fabs(scale - model_scale(model)) < math_tolerance) return;
    // Dimension drawings and the boxes of texts depend on the scale.
    for (int dim = 1; dim <= dim_count_get(model); ++dim) dim_draw_cache_first_set(model, dim, 0, 0);
    model_scale_set(model, scale);
    opt_construction_scale_set(model, scale);
    text_layout_all(model);
    model_view_redraw_all(model);
}

int opt_scale_footer_entries(ProjectModel* model, StringList* entries)
{
    char16_t* text = nullptr;
    int rc = 0;
    for (int i = 1; i <= opt_scale_list_count(model) && rc >= 0; ++i) {
        rc = opt_scale_text(&text, opt_scale_list_value(model, i), 0, 2, 3);
        if (rc >= 0) rc = list_strings_append(text, entries);
    }
    if (rc >= 0) rc = list_strings_append(strtab_load(13983), entries);
    if (rc >= 0) rc = list_strings_append(strtab_load(13991), entries);
    mem_heap_free(text);
    if (rc < 0) list_strings_free(entries);
    return rc < 0 ? -8001 : entries->count;
}
