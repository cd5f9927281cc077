/*
 * Keeps the measurements of the 3-D view in the model's interaction state and hands their fields
 * out by index. Taking one begins with measure_preview_start, goes on with measure_preview_end_set
 * as the end moves and finishes with measure_add, which copies the preview into the stored list.
 * The lists are 1-based and keep two numbers: count is the newest item, last the highest allocated
 * slot. Measurements and symbol points both get their room from measure_array_resize, and count
 * goes up only after that call has succeeded.
 */
#include "model/measlist.h"

#include <cmath>
#include <cstring>

#include "appearance/pen.h"
#include "core/memheap.h"
#include "core/str.h"
#include "geometry/oglview.h"
#include "geometry/viewproj.h"
#include "model/interstate.h"
#include "model/model.h"
#include "model/options.h"

namespace {

// One below the largest int32 value, since n items take n + 1 slots and the slot count has to stay
// within 2147483647.
constexpr int64_t kMaxItems = 2147483646;

// Slots to grow to: doubling from at least 32 until m fit; near the top the largest count.
int64_t grown_slots(int64_t c, int64_t m)
{
    // With c = 0 and m = 52 this goes from 32 to 64. The cap equals the largest m the caller lets
    // through, so the loop ends.
    int64_t d = c > 32 ? c : 32;
    while (d < m) d = d >= 1073741823 ? 2147483647 : 2 * d;
    return d;
}

// Halves once, then goes on while the need stays within a quarter: c = 256 and m = 10 pass 128 and
// 64 and stop at 32, as 10 is above 32 / 4. The caller has checked m against c / 4, so no item up
// to n is cut off.
int shrink(void** items, int32_t* last, int64_t c, int64_t m, size_t size)
{
    int64_t slots = c;
    do slots /= 2;
    while (m <= slots / 4 && slots >= 64);
    void* smaller = mem_heap_realloc(*items, size_t(slots) * size);
    if (smaller) {
        *items = smaller;
        *last = int32_t(slots - 1);
    }
    // A failed shrink is no error: the old block and last stay as they were and still have room.
    return 0;
}

MeasurementList& list(ProjectModel* model) { return model->interaction.measurements; }
MeasurePreview& preview(ProjectModel* model) { return model->interaction.preview; }

void copy3(double* to, double x, double y, double z)
{
    to[0] = x, to[1] = y, to[2] = z;
}

}  // namespace

int measure_array_resize(void** items, int32_t* last, int64_t n, size_t size)
{
    if (n == 0) {
        // The caller's count is not known here; whoever frees a list this way must zero it too.
        mem_heap_free(*items);
        *items = nullptr;
        *last = 0;
        return 0;
    }
    if (n < 0 || n > kMaxItems) return -8002;
    // last is an index, so the slot count is one more. A null array or a last of 0 counts as no
    // slots.
    const int64_t c = *items && *last > 0 ? int64_t(*last) + 1 : 0, m = n + 1;
    // At 64 slots a need of 16 shrinks to 32, which leaves half of them free, so adding and
    // removing one item at the limit does not reallocate each time.
    if (c >= m) return m <= c / 4 && c >= 64 ? shrink(items, last, c, m, size) : 0;
    int64_t d = grown_slots(c, m);
    void* grown = mem_heap_realloc(*items, size_t(d) * size);
    if (!grown) {
        // When the doubled block is refused the bare need may still be met, with no slot to spare
        // beyond n.
        d = m;
        grown = mem_heap_realloc(*items, size_t(d) * size);
        if (!grown) return -8001;
    }
    // Only the slots from c up are zeroed; those before them hold live items.
    std::memset(static_cast<char*>(grown) + size_t(c) * size, 0, size_t(d - c) * size);
    *items = grown;
    *last = int32_t(d - 1);
    return 0;
}

int measure_list_resize(Measurement** items, int32_t* last, int64_t n)
{
    return measure_array_resize(reinterpret_cast<void**>(items), last, n, sizeof(Measurement));
}

void measure_add(ProjectModel* model, int flags, int special_pen)
{
    const MeasurePreview& p = preview(model);
    if (opt_measure_mode_get(model) == 0 || !p.shown) return;
    MeasurementList& l = list(model);
    // Fifty spare items beyond the new one. A list that cannot grow keeps what it has:
    // the newest measurement is never overwritten.
    if (measure_list_resize(&l.items, &l.last, int64_t(l.count) + 51) < 0) return;
    // Taken after the resize, which may have moved the array.
    Measurement& m = l.items[++l.count];
    // Starting from a zeroed record leaves view_window at 0, and the text empty when flags bit 0
    // is clear.
    m = Measurement{};
    m.pen = pen_special_id(special_pen);
    m.line_type = 1;
    m.width_addend = 3;
    m.flags = flags;
    m.arrowheads = 1;
    m.arrowhead_angle = 25.0;
    m.width_factor = m.arrowhead_factor = 1.0;
    m.style = 1;
    std::memcpy(m.first, p.first, sizeof m.first);
    std::memcpy(m.second, p.second, sizeof m.second);
    if (flags & 1) std::memcpy(m.text, p.text, sizeof m.text);
}

int measure_count_get(ProjectModel* model) { return list(model).count; }
int measure_pen_get(ProjectModel* model, int i) { return list(model).items[i].pen; }
int measure_line_type_get(ProjectModel* model, int i) { return list(model).items[i].line_type; }
int measure_width_addend_get(ProjectModel* model, int i) { return list(model).items[i].width_addend; }
int measure_flags_get(ProjectModel* model, int i) { return list(model).items[i].flags; }
double measure_arrowhead_angle_get(ProjectModel* model, int i) { return list(model).items[i].arrowhead_angle; }
int measure_view_window_get(ProjectModel* model, int i) { return list(model).items[i].view_window; }
// Points into the stored item, so the text is good only until the list is next resized or freed.
const char16_t* measure_text_get(ProjectModel* model, int i) { return list(model).items[i].text; }
double measure_width_factor_get(ProjectModel* model, int i) { return list(model).items[i].width_factor; }
double measure_arrowhead_factor_get(ProjectModel* model, int i) { return list(model).items[i].arrowhead_factor; }
int measure_style_get(ProjectModel* model, int i) { return list(model).items[i].style; }

void measure_first_point_get(ProjectModel* model, int i, double* x, double* y, double* z)
{
    const double* p = list(model).items[i].first;
    *x = p[0], *y = p[1], *z = p[2];
}

void measure_second_point_get(ProjectModel* model, int i, double* x, double* y, double* z)
{
    const double* p = list(model).items[i].second;
    *x = p[0], *y = p[1], *z = p[2];
}

int measure_line_facing(ProjectModel* model, int i, const ViewTransform* vt)
{
    double a[3], b[3];
    measure_first_point_get(model, i, &a[0], &a[1], &a[2]);
    measure_second_point_get(model, i, &b[0], &b[1], &b[2]);
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    double sx, sy, o[3], r[3];
    geom_project_to_screen(vt, a[0], a[1], a[2], &sx, &sy);
    // The ray is taken where the first point lands on the screen, so the answer holds for that end
    // of the line.
    ogl2_view_ray_at(vt, o, r, sx, sy);
    // Only the sign counts, so neither vector is normalised. A line square to the ray, or one of
    // zero length, gives 0.
    return r[0] * d[0] + r[1] * d[1] + r[2] * d[2] < 0 ? 1 : 0;
}

// Both ends start on the same point, so the preview has zero length until its end is set and shows
// no second point from an earlier measurement.
void measure_preview_start(ProjectModel* model, double x, double y, double z)
{
    copy3(preview(model).first, x, y, z);
    copy3(preview(model).second, x, y, z);
    preview(model).shown = 1;
}

void measure_preview_end_set(ProjectModel* model, double x, double y, double z)
{
    copy3(preview(model).second, x, y, z);
    preview(model).shown = 1;
}

void measure_preview_shown_set(ProjectModel* model, int flag) { preview(model).shown = flag ? 1 : 0; }
int measure_preview_shown_get(ProjectModel* model) { return preview(model).shown; }

void measure_preview_text_set(ProjectModel* model, const char16_t* text)
{
    str_copy_bounded(preview(model).text, text ? text : u"", kMeasureTextUnits);
}

const char16_t* measure_preview_text_get(ProjectModel* model) { return preview(model).text; }

void measure_preview_first_get(ProjectModel* model, double* x, double* y, double* z)
{
    const double* p = preview(model).first;
    *x = p[0], *y = p[1], *z = p[2];
}

void measure_preview_second_get(ProjectModel* model, double* x, double* y, double* z)
{
    const double* p = preview(model).second;
    *x = p[0], *y = p[1], *z = p[2];
}

int measure_symbol_add(ProjectModel* model, double x, double y, int kind, double size, int pen)
{
    SymbolPointList& l = model->interaction.symbols;
    // At count 31 with 32 slots the need is 33 and the array goes to 64. Either error code of the
    // resize comes back as -8001.
    if (measure_array_resize(reinterpret_cast<void**>(&l.items), &l.last, int64_t(l.count) + 1, sizeof(SymbolPoint)) < 0)
        return -8001;
    l.items[++l.count] = {x, y, kind, size, pen};
    return l.count;
}

int measure_symbols_clear(ProjectModel* model)
{
    const int previous = model->interaction.symbols.count;
    // The old points stay in their slots until overwritten. The next measure_symbol_add asks for
    // one item only, and that shrinks an array of 64 slots to 32.
    model->interaction.symbols.count = 0;
    return previous;
}
