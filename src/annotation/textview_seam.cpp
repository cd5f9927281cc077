// Least bodies until the annotation text layout lands: the stored position as the
// anchor, a box of the widest line's width and the text's height, no worlds.
#include "annotation/texttab.h"

#include <cmath>

#include "annotation/dimunit.h"
#include "appearance/layer.h"
#include "core/mathdeg.h"

namespace {

// Turns a paper size into model units by dividing by the view's dimension scale, but only for
// texts with flag bit 2. With a scale of 0.5, a size of 3 becomes 6.
double paper_sizes(ProjectModel* model, int i, int view_kind, int sheet, int entity, double v)
{
    if (text_flags_get(model, i) & 2) {
        const double s = dim_view_scale_get(model, view_kind, sheet, entity);
        // A scale within the tolerance of zero leaves v unscaled, since the division would blow
        // up.
        if (std::fabs(s) >= math_tolerance) v /= s;
    }
    return v;
}

}  // namespace

void text_anchor_view_get(ProjectModel* model, int i, double* x, double* y, int, int, int)
{
    text_pos_get(model, i, x, y);
}

double text_height_in_view(ProjectModel* model, int i, int view_kind, int sheet, int entity)
{
    // Text indices are 1-based; one out of range yields height 0 before its flags or height are
    // read.
    if (i < 1 || i > text_count_get(model)) return 0;
    return paper_sizes(model, i, view_kind, sheet, entity, std::fabs(text_height_get(model, i)));
}

double text_second_size_in_view(ProjectModel* model, int i, int view_kind, int sheet, int entity)
{
    return paper_sizes(model, i, view_kind, sheet, entity, text_width_factor_get(model, i));
}

double text_value_get(ProjectModel*, int) { return 0; }
int text_layout_code_get(ProjectModel*, int) { return 1; }
const void* text_layout_record_get(ProjectModel*, int) { return nullptr; }

int text_visible_in_view(ProjectModel* model, int i, int sheet, int entity)
{
    return layer_visible_get(model, text_layer_get(model, i), sheet, entity) != 0;
}

void text_box_corners(double* corners, double angle, int, double height, const char16_t* text, const char16_t* font,
                      double second_size, double, int, int, double scale, double x, double y, const void*)
{
    // Null and empty text are both measured as one character, so the box keeps a width.
    const char16_t* shown = text && text[0] ? text : u"X";
    const double w = text_block_width_max(shown, font, height, second_size) * scale;
    const double h = height * scale;
    const double box[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const double c = math_cos_deg(angle), s = math_sin_deg(angle);
    for (int k = 0; k < 4; ++k) {
        // Rotates each corner about (x, y), so corner 0 is that point itself. For w 4, h 2 and 90
        // degrees at (10, 0), corner 2 lands at (8, 4).
        corners[2 * k] = x + box[k][0] * c - box[k][1] * s;
        corners[2 * k + 1] = y + box[k][0] * s + box[k][1] * c;
    }
}
