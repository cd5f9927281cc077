// Copying texts from another model, as a merge of two models does.
#include "annotation/texttab.h"

#include "annotation/textview.h"

// Writes the first n texts of other into slots base + 1 to base + n, replacing what is there.
// Marks such as selection are not carried over.
int text_append_from(ProjectModel* model, int n, int base, ProjectModel* other)
{
    if (n <= 0 || base < 0) return 0;
    // Only slots past the present count are reserved: with 10 texts, base 8 and n 5, that is 3.
    const int more = base + n - text_count_get(model);
    if (more > 0)
        if (int rc = text_tables_reserve(model, more); rc < 0) return rc;
    text_count_set(model, n + base);
    for (int k = 1; k <= n; ++k) {
        const int t = base + k;
        text_id_set(model, t, text_id_get(other, k));
        text_anchor_set(model, t, text_anchor_get(other, k));
        text_view_kind_set(model, t, text_view_kind_get(other, k));
        text_layer_set(model, t, text_layer_get(other, k));
        text_pen_set(model, t, text_pen_get(other, k));
        text_size_model_set(model, t, text_size_model_get(other, k));
        text_bold_set(model, t, text_bold_get(other, k));
        text_italic_set(model, t, text_italic_get(other, k));
        text_point_no_set(model, t, text_point_no_get(other, k));
        text_part_id_set(model, t, text_part_id_get(other, k));
        double x, y;
        text_pos_get(other, k, &x, &y);
        text_pos_set(model, t, x, y);
        text_block_width_set(model, t, text_block_width_get(other, k));
        text_angle_set(model, t, text_angle_get(other, k));
        text_height_set(model, t, text_height_get(other, k));
        text_width_factor_set(model, t, text_width_factor_get(other, k));
        text_font_set(model, t, text_font_get(other, k));
        // A failure here stops midway: the count is already raised, the earlier texts stay, and
        // the last id is not updated.
        if (int rc = text_string_set(model, t, text_string_get(other, k)); rc < 0) return rc;
        // Comes after the string, font and sizes are in place.
        text_box_update(model, t, 0, 0);
    }
    // Ids were copied without renumbering, so the last id is brought up to date once, after the
    // loop.
    text_last_id_update(model);
    return 0;
}
