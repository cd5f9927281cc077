/*
 * Reads and writes the link between a label and the object it describes, which is kept as decimal
 * text in the label's items and as a number in a vertex. Id and kind are parsed separately and
 * then combined into a model index. The upgrade rearranges the items of older labels and relies on
 * the attribute test before it overwrites that attribute.
 */
#include "album/sheetlabel.h"

#include "album/albumsheet.h"
#include "album/sheetent.h"
#include "album/sheetgfx.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/entityids.h"

#include <climits>
#include <cstring>

namespace {

constexpr int kKindPart = 4;

const HatchPattern* record(ProjectModel* model, int sheet, int entity)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    return e ? &e->graphics : nullptr;
}

// Items count from 1. Null covers a missing record, a number out of range and an item without
// text, so callers need one test.
const char16_t* item_text(const HatchPattern* g, int i)
{
    return g && g->texts && i >= 1 && i <= g->text_count ? g->texts[i].text : nullptr;
}

// Leading white space, then decimal digits up to the first other character.
unsigned parse_unsigned(const char16_t* s)
{
    while (*s == u' ' || *s == u'\t' || *s == u'\n' || *s == u'\r' || *s == u'\v' || *s == u'\f') ++s;
    // There is no sign or overflow handling: "12a" gives 12, "-5" gives 0, and large values wrap
    // as unsigned.
    unsigned v = 0;
    for (; *s >= u'0' && *s <= u'9'; ++s) v = v * 10 + unsigned(*s - u'0');
    return v;
}

bool is_label_code(int kind) { return kind == -18 || kind == -24; }

void upgrade_one(ProjectModel* model, int sheet, int entity)
{
    SheetEntity* e = sheet_entity(model, sheet, entity);
    HatchPattern& g = e->graphics;
    if (g.kind < 9 || g.kind > 11) return;
    const int n = g.texts ? g.text_count : 0;
    // Must be read before vertex 3 is overwritten below, since a -18 label would then no longer
    // count as showing a value.
    const int other = sheet_label_shows_value(model, sheet, entity) ? 2 : 1;
    char16_t* slots[3] = {nullptr, nullptr, nullptr};
    int count = n;
    for (int j = 1; j <= n; ++j) {
        // Old item 2 goes to slot 1, item 3 to slot 2, and the others to the slot chosen above. A
        // single-item label showing a value thus ends with two items.
        const int target = j == 2 ? 1 : j == 3 ? 2 : other;
        if (target > count) count = target;
        str_set_copy(&slots[target], g.texts[j].text);
    }
    if (sheet_graphics_items_grow(&g, count) == 0) {
        for (int k = 1; k <= count; ++k) {
            mem_heap_free(g.texts[k].text);
            // The copies now belong to the record; items past 2 end up without text.
            g.texts[k].text = k <= 2 ? slots[k] : nullptr;
        }
        g.text_count = count;
    } else {
        mem_heap_free(slots[1]);
        mem_heap_free(slots[2]);
    }
    g.kind += 3;
    if (g.vx && g.vertex_count >= 3) g.vx[3] = LABEL_OWN_TEXT;
}

}  // namespace

int sheet_entity_is_label(ProjectModel* model, int sheet, int entity)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    return e && is_label_code(e->kind);
}

int sheet_label_attr(ProjectModel* model, int sheet, int entity)
{
    const HatchPattern* g = record(model, sheet, entity);
    // The seventh double of the vertex array: vertex 3's x.
    if (!g || !g->vx || g->vertex_count < 3) return LABEL_OWN_TEXT;
    // A value that names no int (not a number, or out of range) names no attribute.
    const double a = g->vx[3];
    // Written as a negated range so that a NaN, which fails both comparisons, is caught too. The
    // cast truncates, so 2.9 gives 2.
    if (!(a > double(INT_MIN) - 1 && a < double(INT_MAX) + 1)) return LABEL_OWN_TEXT;
    return int(a);
}

int sheet_label_target_id(ProjectModel* model, int sheet, int entity)
{
    const HatchPattern* g = record(model, sheet, entity);
    const char16_t* t = g && g->text_count > 1 ? item_text(g, 2) : nullptr;
    return t && t[0] ? int(parse_unsigned(t)) : 0;
}

int sheet_label_target_kind(ProjectModel* model, int sheet, int entity)
{
    const HatchPattern* g = record(model, sheet, entity);
    if (!g || g->text_count <= 3) return kKindPart;
    const char16_t* t = item_text(g, 4);
    const unsigned kind = t && t[0] ? parse_unsigned(t) : 0;
    // An empty, non-numeric or "0" item also falls back to part.
    return kind ? int(kind) : kKindPart;
}

int sheet_label_target_index(ProjectModel* model, int sheet, int entity)
{
    return model_entity_index_from_id(model, sheet_label_target_kind(model, sheet, entity),
                                      sheet_label_target_id(model, sheet, entity));
}

int sheet_label_shows_value(ProjectModel* model, int sheet, int entity)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e) return 0;
    if (e->kind == -24) return 1;
    if (e->kind != -18) return 0;
    const int a = sheet_label_attr(model, sheet, entity);
    return a == 2 || a == 3 || a == 8 || a == 46;
}

void sheet_label_set_target_id(ProjectModel* model, int sheet, int entity, int id)
{
    SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e || e->graphics.text_count <= 1 || !e->graphics.texts) return;
    // Room for the ten digits of the largest 32-bit value and a terminator. Digits are filled from
    // the end, and the do loop writes "0" for 0. An id of -1 becomes 4294967295, which the reader
    // converts back to -1.
    char16_t digits[16];
    unsigned v = unsigned(id);
    int k = 15;
    digits[k] = 0;
    do digits[--k] = char16_t(u'0' + v % 10);
    while ((v /= 10) != 0);
    str_set_copy(&e->graphics.texts[2].text, &digits[k]);
}

void album_upgrade_labels(ProjectModel* model)
{
    // Running this again changes nothing, as upgraded kinds lie outside 9 to 11.
    for (int s = sheet_count(model); s >= 1; --s)
        for (int e = sheet_entity_count(model, s); e >= 1; --e)
            if (sheet_entity_is_label(model, s, e)) upgrade_one(model, s, e);
}
