/*
 * Finds where one model text lands in a view: takes its anchor there, expands placeholders if the
 * text has some, and passes the string with its view-dependent height, block width and scale to
 * the general box routine.
 */
#include "geometry/textbox.h"

#include <algorithm>

#include "annotation/dimunit.h"
#include "annotation/texttab.h"
#include "annotation/textview.h"
#include "attributes/attrcol.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "geometry/plotxform.h"
#include "geometry/plottext.h"

void text_box_view_corners(ProjectModel* model, int i, double* corners, int view_kind, int sheet, int entity)
{
    // Cleared before the anchor test, so the early return leaves the all-zero result.
    std::fill(corners, corners + 8, 0.0);
    double x = 0, y = 0;
    text_anchor_view(model, i, &x, &y, sheet, entity);
    if (!math_point_is_sane(x, y, 0)) return;

    const char16_t* text = text_string_get(model, i);
    char16_t* expanded = nullptr;
    // One '$' is enough to have the whole string expanded; otherwise expanded stays null and the
    // stored string is measured as it is.
    for (const char16_t* c = text; c && *c; ++c)
        if (*c == u'$') {
            expanded = plot_text_expand(model, text, 0, 4, text_part_get(model, i), 0, 0);
            break;
        }
    text_box_corners(corners, text_angle_get(model, i), text_anchor_get(model, i),
                     text_height_view_get(model, i, sheet, entity), expanded ? expanded : text,
                     text_font_get(model, i), text_width_factor_get(model, i),
                     text_block_width_view_get(model, i, sheet, entity), text_bold_get(model, i),
                     text_italic_get(model, i), dim_view_scale_get(model, sheet, entity, 0), x, y,
                     text_extent_cache_get(model, i));
    // Released last, because the box is measured from this copy.
    mem_heap_free(expanded);
}
