#include "geometry/textbox.h"

#include <algorithm>
#include <cmath>

#include "annotation/dimunit.h"
#include "annotation/texttab.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "attributes/attrcol.h"
#include "geometry/plotxform.h"

void text_box_view_corners(ProjectModel* model, int i, double* corners, int view_kind, int sheet, int entity)
{
    std::fill(corners, corners + 8, 0.0);
    double x = 0, y = 0;
    text_anchor_view_get(model, i, &x, &y, view_kind, sheet, entity);
    if (!math_point_is_sane(x, y, 0)) return;

    const char16_t* text = text_string_get(model, i);
    char16_t* expanded = nullptr;
    for (const char16_t* c = text; c && *c; ++c)
        if (*c == u'$') {
            expanded = plot_text_expand(model, text, 0, 4, attr_part_index_of_pid(model, text_part_id_get(model, i)), 0, 0);
            break;
        }
    double angle = std::fmod(text_angle_get(model, i), 360.0);
    if (angle < 0) angle += 360.0;
    const int flags = text_flags_get(model, i);
    text_box_corners(corners, angle, text_layout_code_get(model, i), text_height_in_view(model, i, view_kind, sheet, entity),
                     expanded ? expanded : text, text_font_get(model, i),
                     text_second_size_in_view(model, i, view_kind, sheet, entity), text_value_get(model, i),
                     (flags & 4) != 0, (flags & 8) != 0, dim_view_scale_get(model, view_kind, sheet, entity), x, y,
                     text_layout_record_get(model, i));
    mem_heap_free(expanded);
}
