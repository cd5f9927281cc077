// The part's derived record as the attributes see it: cut sizes, the banding of the
// four sides, the banded length per banding text, and the banding values stored with
// the part per side.
#include <cmath>

#include "album/plistnotify.h"
#include "album/tablevalue.h"
#include "attributes/attrcalc.h"
#include "attributes/attrpart.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "attributes/variant.h"
#include "model/bandanalysis.h"
#include "model/bandstrip.h"
#include "model/foop.h"
#include "model/hwstate.h"
#include "model/model.h"
#include "model/partrec.h"

namespace {

// The part's analysed record, or null for a bad part or a failed analysis.
const BandingAnalysis* derived(ProjectModel* model, int part)
{
    // The ensure step also checks the part's range and the record's valid flag, so a non-null
    // result can be read without further tests.
    if (attr_part_derived_ensure(model, part) < 0) return nullptr;
    return model_part_banding_analysis(model, part);
}

const BandingSide* side(ProjectModel* model, int part, int k)
{
    // Sides are numbered from 1 and stored from 0. A bad k is refused before any analysis is
    // started.
    if (k < 1 || k > 4) return nullptr;
    const BandingAnalysis* r = derived(model, part);
    return r ? &r->sides[k - 1] : nullptr;
}

// The amount a banding text stands for: the number after its first comma when names
// carry their values, else 1.
double name_factor(ProjectModel* model, const char16_t* name)
{
    char16_t* bare = nullptr;
    double first = 0, second = 0;
    int first_present = 0, second_present = 0;
    banding_text_values_parse(model, 0, name, &bare, &first, &first_present, &second, &second_present);
    mem_heap_free(bare);
    // A missing or near-zero number counts as 1, so that a length is kept instead of being
    // multiplied away: 2.5 gives 2.5, 0 gives 1. A negative number passes through.
    return first_present && std::fabs(first) >= math_tolerance ? first : 1;
}

}  // namespace

int attr_part_derived_ensure(ProjectModel* model, int part)
{
    // The range test comes first and short-circuits, so the analysis is never asked for a part
    // outside 1 to count. The record must also be flagged valid, since a successful ensure alone
    // is not taken as proof.
    if (part < 1 || part > model->parts.count || model_part_banding_analysis_ensure(model, part) < 0) return -1;
    const BandingAnalysis* r = model_part_banding_analysis(model, part);
    return r && r->valid ? 0 : -1;
}

double attr_part_cut_size(ProjectModel* model, int part, int k)
{
    // Only sizes 1 and 2 exist; another k gives 0 without running the analysis. A failed analysis
    // gives 0 as well.
    const BandingAnalysis* r = k == 1 || k == 2 ? derived(model, part) : nullptr;
    return r ? r->finished[k - 1] : 0;
}

const char16_t* attr_part_banding_material(ProjectModel* model, int part, int k)
{
    // Never returns null: a bad side, a failed analysis and a side without a name all give the
    // empty text. The text otherwise belongs to the record and must not be freed.
    const BandingSide* s = side(model, part, k);
    return s && s->name ? s->name : u"";
}

double attr_part_banding_thickness(ProjectModel* model, int part, int k)
{
    const BandingSide* s = side(model, part, k);
    return s ? s->side_thickness : 0;
}

double attr_part_banding_price(ProjectModel* model, int part, int k)
{
    const BandingSide* s = side(model, part, k);
    return s ? s->side_price : 0;
}

int attr_part_banding_list(ProjectModel* model, int part, int* count, char16_t* const** names, const double** lengths)
{
    *count = 0, *names = nullptr, *lengths = nullptr;
    // Success guarantees at least one entry and two parallel arrays. Both stay the record's
    // property, and on -1 the outputs remain cleared.
    const BandingAnalysis* r = derived(model, part);
    if (!r || r->text_count <= 0 || !r->texts || !r->text_lengths) return -1;
    *count = r->text_count, *names = r->texts, *lengths = r->text_lengths;
    return 0;
}

int64_t attr_part_banding_side_count(ProjectModel* model, int part)
{
    int64_t n = 0;
    attr_part_attr_get_int64(model, part, 110, &n);
    return n;
}

void attr_hardware_aggregate_invalidate(ProjectModel* model)
{
    if (foop_count(model) <= 0) return;
    plist_invalidate_attr(model, 77);
    model_hardware_state_clear(model, 0);
}

ATTR_CB_GET(attr_cb_part_edge_banding_aggregate_get)
{
    int n = 0;
    char16_t* const* names = nullptr;
    const double* lengths = nullptr;
    if (attr_part_banding_list(model, index, &n, &names, &lengths) < 0) return -1;
    double* amounts = static_cast<double*>(mem_heap_malloc(sizeof(double) * size_t(n)));
    if (!amounts) return -8001;
    // Each banding text's length is scaled by the number it carries: length 1200 with factor 2.5
    // gives 3000, and without a number it stays 1200.
    for (int i = 0; i < n; ++i) amounts[i] = lengths[i] * name_factor(model, names[i]);
    const int rc = table_value_set_map(out, n, names, amounts);
    // Released before the result is tested, so both outcomes free it.
    mem_heap_free(amounts);
    if (rc < 0) return -8001;
    out->flags |= ATTR_VAR_COMPUTED;
    return 0;
}

ATTR_CB_GET(attr_cb_part_banding_side_material_get)
{
    // Unlike the analysed values above, this reads what is stored with the part, and only while
    // attribute 110 holds a count above 0. The id is passed on, so the same callback can serve
    // several stored attributes.
    if (kind != 4 || index < 1 || index > model->parts.count || attr_part_banding_side_count(model, index) <= 0)
        return -1;
    const char16_t* text = nullptr;
    attr_part_attr_get_string(model, index, id, &text);
    return attr_cb_text_owned(out, text, 0);
}

ATTR_CB_GET(attr_cb_part_banding_side_value_get)
{
    if (kind != 4 || index < 1 || index > model->parts.count || attr_part_banding_side_count(model, index) <= 0)
        return -1;
    double v = 0;
    attr_part_attr_get_double(model, index, id, &v);
    attr_cb_number(out, v, 0);
    return 0;
}
