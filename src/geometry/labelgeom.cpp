// Text boxes and shown texts of the attribute labels of album sheets.
#include <algorithm>
#include <cmath>

#include "album/albumsheet.h"
#include "album/sheetgfx.h"
#include "album/sheetlabel.h"
#include "annotation/textextent.h"
#include "annotation/texttab.h"
#include "annotation/textview.h"
#include "attributes/attraccess.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/str.h"
#include "core/strnum.h"
#include "attributes/variant.h"
#include "geometry/plottext.h"
#include "geometry/sheetgeom.h"

namespace {

enum { LABEL_TEXT_UNITS = 4096 };
// One buffer shared by all calls: a returned text lasts only until the next call, so a caller that
// needs two texts must copy the first.
char16_t label_text[LABEL_TEXT_UNITS];

}  // namespace

// Returns the width of the text block and fills the four corners; a bad item gives width 0 and
// zeroed corners. Items count from 1, so entry 0 of the texts is not used.
double geom_label_item_box(ProjectModel* model, HatchPattern* label, int item, double* corners,
                           const PlotTextPlace& place)
{
    std::fill(corners, corners + 8, 0.0);
    if (!label || item < 1 || item > label->text_count || !label->texts) return 0;
    HatchPatternText* t = &label->texts[item];
    SheetTextFields f = sheet_text_fields(t);
    double width = f.block_width;
    char16_t* expanded = plot_text_expand_at(model, t->text, place);
    const char16_t* shown = expanded ? expanded : t->text;
    if (std::fabs(width) < math_tolerance) {
        width = text_run_width(shown, f.font, f.height, f.width_value, 0, 0);
        // The measured width is stored in the label, so later calls take it from there until it is
        // reset to zero.
        sheet_text_edit(t, [width](SheetTextFields* g) { g->block_width = width; });
    }
    text_box_corners(corners, f.angle, f.anchor, f.height, shown, f.font, f.width_value, width, (f.style & 4) != 0,
                     (f.style & 8) != 0, 1.0, f.x, f.y, nullptr);
    // The shown text may point into this block, so it is released only after the corners are
    // computed.
    mem_heap_free(expanded);
    return width;
}

const char16_t* geom_label_text(ProjectModel* model, int sheet, int entity, int target_index, int target_kind,
                                int attr)
{
    label_text[0] = 0;
    // A label's own text comes from the sheet entity itself; the target arguments play no part in
    // this case.
    if (attr == LABEL_OWN_TEXT) {
        const SheetEntity* e = sheet >= 1 && entity >= 1 ? sheet_entity(model, sheet, entity) : nullptr;
        if (e && e->graphics.text_count > 0 && e->graphics.texts && e->graphics.texts[1].text)
            str_copy_bounded(label_text, e->graphics.texts[1].text, LABEL_TEXT_UNITS);
        return label_text;
    }
    if (target_index == 0) return label_text;
    Variant v{};
    if (model_entity_attr_get(model, target_kind, target_index, attr, &v, 0) >= 0) {
        // A value flagged as both number and text is shown as the number. A failed lookup leaves
        // the text empty.
        if (v.flags & VARIANT_NUMBER)
            str_copy_bounded(label_text, str_from_double(v.number), LABEL_TEXT_UNITS);
        else if ((v.flags & VARIANT_TEXT) && v.text)
            str_copy_bounded(label_text, v.text, LABEL_TEXT_UNITS);
    }
    // The text was copied into the shared buffer above, so the variant can be released before
    // returning.
    mem_variant_free(&v, nullptr);
    return label_text;
}

const char16_t* geom_label_entity_text(ProjectModel* model, int sheet, int entity)
{
    return geom_label_text(model, sheet, entity, sheet_label_target_index(model, sheet, entity),
                           sheet_label_target_kind(model, sheet, entity), sheet_label_attr(model, sheet, entity));
}
