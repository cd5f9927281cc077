// The walk of a layout's glyph runs: the generic draw and the outline walks that the
// plot devices use, with their accessors.
#include "ogl2/textlayout.h"

#include "annotation/textparams.h"
#include "core/mathdeg.h"
#include "platform/fontface.h"

int ogl2_text_layout_draw(const TextLayout* layout, double x, double y, TextRunDrawFn draw, void* user)
{
    for (int i = 0; i < layout->run_count; ++i) {
        const TextGlyphRun& r = layout->runs[i];
        // An empty line still has a run but nothing to draw; its height is already in the
        // baselines of the lines after it.
        if (r.glyph_count == 0) continue;
        // For a right-to-left run r.x is the right end, so the origin passed on is where reading
        // starts, not the left edge.
        int rc = draw(user, layout, &r, x + r.x, y + r.baseline);
        if (rc < 0) return rc;
    }
    return 0;
}

namespace {

// The outline walk's text renderer: the caller's callback and the text object.
struct OutlineRenderer {
    const TextDrawParams* params;
    TextRunFn callback;
    void* user;
};

int outline_run_draw(void* user, const TextLayout* layout, const TextGlyphRun* run, double ox, double oy)
{
    auto* r = static_cast<OutlineRenderer*>(user);
    // The record lives on the stack, so a callback must copy what it wants to keep. It carries the
    // origin rounded to float, while the arguments pass it in double.
    TextRun rec{r->params->height, r->params->pen, float(ox), float(oy), layout, run};
    return r->callback(&rec, r->user, ox, oy);
}

// Uses the same tolerance as the layout build, so a box too narrow to wrap at also shifts nothing.
double box_width_of(const TextDrawParams* p)
{
    return p->box_width > math_tolerance ? p->box_width : 0;
}

} // namespace

int ogl2_text_outline_run(const TextDrawParams* params, const TextLayout* layout, double origin_x,
                          double origin_y, TextRunFn callback, void* user)
{
    OutlineRenderer r{params, callback, user};
    // Negating y puts the layout's top at -origin_y. With an origin of 8, a baseline 8 below the
    // top lands on y = 0 and one at 20 lands on 12, which ogl2_text_origin_get reports as -12.
    return ogl2_text_layout_draw(layout, origin_x, -origin_y, outline_run_draw, &r);
}

int ogl2_text_outline_by_anchor(const TextDrawParams* params, TextRunFn callback, void* user)
{
    TextLayout* layout = nullptr;
    double scale = 1, anchor = 0;
    int rc = ogl2_text_layout_create(&layout, &scale, &anchor, params);
    // A failed build hands out no layout, so there is nothing to free.
    if (rc < 0) return rc;
    double bw = box_width_of(params);
    int align = ogl2_text_anchor_alignment(params->anchor_kind);
    double x = align == 1 ? -bw / 2 : align == 2 ? -bw : 0;
    rc = ogl2_text_outline_run(params, layout, x, anchor, callback, user);
    // Freed whatever the walk answered; the layout and run pointers given to the callback end
    // here.
    ogl2_text_layout_free(layout);
    return rc;
}

int ogl2_text_outline_by_baseline(const TextDrawParams* params, TextRunFn callback, void* user)
{
    TextLayout* layout = nullptr;
    double scale = 1, anchor = 0;
    int rc = ogl2_text_layout_create_baseline(&layout, &scale, &anchor, params);
    if (rc < 0) return rc;
    rc = ogl2_text_outline_run(params, layout, params->offset_x, anchor + params->offset_y, callback, user);
    ogl2_text_layout_free(layout);
    return rc;
}

int ogl2_text_outline_anchored(const TextDrawParams* params, TextRunFn callback, void* user)
{
    return ogl2_text_outline_by_anchor(params, callback, user);
}

int ogl2_text_outline_aligned(const TextDrawParams* params, TextRunFn callback, void* user)
{
    return ogl2_text_outline_by_baseline(params, callback, user);
}

void ogl2_text_origin_get(double* x, double* y, const TextRun* run)
{
    *x = run->origin_x;
    *y = -run->origin_y;
}

void ogl2_text_string_get(const char16_t** text, int* length, const TextRun* run)
{
    *text = run->layout->text + run->run->text_start;
    *length = run->run->text_length;
}

double ogl2_text_height_get(const TextRun* run)
{
    return run->height;
}

int ogl2_text_count_get(const TextRun* run)
{
    return run->pen;
}

int ogl2_monitor_pixel_geometry(const void* window)
{
    // One desktop-wide setting on X11; every monitor answers the same.
    (void)window;
    return font_default_pixel_geometry();
}
