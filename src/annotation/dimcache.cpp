// The drawing record of a dimension: building it for a view and reading it back.
#include <cstring>

#include "album/sheetentget.h"
#include "album/sheetentops.h"
#include "annotation/dimangle.h"
#include "annotation/dimcircle.h"
#include "annotation/dimgeom.h"
#include "annotation/dimlinear.h"
#include "annotation/dimunit.h"
#include "appearance/camset.h"
#include "appearance/layer.h"
#include "core/str.h"
#include "geometry/camsetup.h"
#include "geometry/plotxform.h"
#include "geometry/viewproj.h"
#include "model/clipbox.h"
#include "model/options.h"
#include "model/partvis.h"

// Builds the drawing record of a dimension for one view and hands out its parts.
// dim_draw_cache_ensure is the lazy entry: it returns a computed record as it is, otherwise it
// sets up a selector and a camera and calls dim_geometry_build. That function stores scales, view
// and attached entities in the record first, because the geometry routine it then picks by draw
// class works from them. The computed flag is set only after the geometry succeeded, and clearing
// it makes the next request build again. The remaining functions read or write single parts of the
// record and tolerate a missing one.
void dim_selector_init(ProjectModel* model, int sheet, int dim, DimSelector* out)
{
    if (sheet == 0) *out = DimSelector{0, 0, dim, dim};
    else *out = DimSelector{sheet, sheet, dim, sheet_dimension_first_index(model, sheet, dim)};
}

// Returns -1 when the dimension cannot be built, otherwise 0 or the result of the geometry
// routine. Without force a computed record is kept and 0 comes back, with both optional outputs at
// 0. angle1 and angle2 count only when recompute_view is 0; otherwise they are fetched again.
int dim_geometry_build(ProjectModel* model, const DimSelector* sel, int recompute_view, const ViewTransform* vt,
                       double angle1, double angle2, int force, int* out_hidden, int fail_if_hidden, int* out_zero)
{
    if (out_zero) *out_zero = 0;
    if (out_hidden) *out_hidden = 0;
    DimDrawCache* c = dim_draw_cache_get(model, sel->sheet, sel->dim);
    if (!c) return -1;
    if (!force && c->computed) return 0;
    dim_draw_cache_free(model, sel->dim, sel->sheet, 0);

    const int cls = dim_kind_draw_class(model, sel->dim, sel->sheet);
    if (cls == -1) return -1;
    // The layer is tested only for a selector without a view sheet. A hidden dimension is reported
    // in out_hidden and, unless fail_if_hidden is set, still built.
    if (sel->layer_sheet == 0 &&
        !layer_visible_get(model, dim_layer_get(model, sel->dim, 0), sel->layer_sheet, sel->view_entity)) {
        if (out_hidden) *out_hidden = 1;
        if (fail_if_hidden) return -1;
    }
    DimRecord* r = dim_record_get(model, sel->sheet, sel->dim);
    if (!r) return -1;
    int e1 = 0, e2 = 0;
    if (sel->sheet > 0) sheet_dimension_attached_indexes(model, sel->sheet, sel->dim, &e1, &e2);
    // Set only for a linear dimension between two different sheet entities: 3 and 5 give 1, while
    // 3 and 3, or 3 and none, give 0.
    c->two_views = cls == 40 && sel->sheet > 0 && e1 > 0 && e2 > 0 && e1 != e2 ? 1 : 0;
    if (sel->sheet > 0 && e1 <= 0) return -1;
    const double plot_scale = sel->sheet > 0 ? plot_entity_scale(model, sel->sheet, e1) : 1.0;

    // A working copy, so that a recomputed camera does not change the caller's view.
    ViewTransform view = *vt;
    // On a sheet the camera is made anew from the angles of the view entity. For the model only
    // the angles are refreshed and the passed camera stays in use, so the caller must hand in one
    // that fits.
    if (recompute_view && sel->sheet > 0) {
        sheet_entity_view_angles(model, sel->sheet, sel->view_entity, &angle1, &angle2);
        ogl2_view_camera_for_kind(model, &view, r->view_kind, angle1, angle2, scene_camera_settings(model));
    } else if (recompute_view) {
        view_axo_angles_get(model, &angle1, &angle2);
    }
    c->view_angle1 = angle1;
    c->view_angle2 = angle2;
    // The view the dimension is seen in: an album view of a sheet, or the 3-D view.
    const int view_sheet = sel->layer_sheet, view_entity = view_sheet ? sel->view_entity : 0;
    c->unit_factor = dim_view_scale_get(model, sel->sheet, sel->view_entity, sel->layer_sheet);
    c->plot_scale = plot_scale;
    dim_draw_cache_entities_set(model, sel->sheet, sel->dim, e1, e2);
    c->view_scale = model_view_scale(model, view_sheet, view_entity);
    c->layer_signature = layer_row_signature(model, view_sheet, view_entity);
    c->rotation = sheet_entity_rotation(model, view_sheet, view_entity);
    // Index 0 fills both view slots. This must come before the geometry step, which projects its
    // points with the view kept in the record.
    dim_draw_cache_views_store(c, &view, 0);

    const DimStyle* style = &r->style;
    const DimStyleTexts* texts = &r->style_texts;
    const double term_size = dim_scaled_size(c, style, style->mass_begrenzungsgroesse_mm);
    ClipBox clip{};
    if (sel->sheet > 0) sheet_entity_clip_box(model, sel->sheet, sel->dim, &clip);
    else model_clip_box_copy(model, &clip);

    // Stays -1 for a draw class that no branch handles, so such a dimension fails like one whose
    // geometry could not be built.
    int rc = -1;
    if (cls == 40)
        rc = dim_geom_linear(model, sel, c, r, style, texts, c->two_views, term_size, &clip, out_zero, fail_if_hidden,
                             out_hidden);
    else if (cls == 4 || cls == 33)
        rc = dim_geom_circular(model, sel, c, r, style, texts, term_size, &clip, out_zero, fail_if_hidden, out_hidden);
    else if (cls == 3)
        rc = dim_geom_angle(model, sel, c, r, style, texts, term_size, &clip, fail_if_hidden, out_hidden);
    else if (cls == 34)
        rc = dim_geom_point_line(model, sel, c, r, style, texts, term_size, &clip, out_zero, fail_if_hidden,
                                 out_hidden);
    if (rc < 0) return -1;
    dim_referenced_parts_collect(model, sel->sheet, sel->dim);
    // Set last, so a build that failed above never marks the record as computed.
    c->drawable = 1;
    c->computed = 1;
    return rc;
}

DimDrawCache* dim_draw_cache_ensure(ProjectModel* model, int sheet, int dim)
{
    DimDrawCache* c = dim_draw_cache_get(model, sheet, dim);
    if (!c) return nullptr;
    if (c->computed) return c;
    DimSelector sel{};
    dim_selector_init(model, sheet, dim, &sel);
    // Prepared here because dim_geometry_build does not make a camera for model dimensions; for a
    // sheet it replaces this one.
    ViewTransform vt{};
    ogl2_view_transform_init(&vt);
    const int kind = dim_view_kind_get(model, dim, sheet);
    double angle1 = 0, angle2 = 0;
    view_axo_angles_get(model, &angle1, &angle2);
    ogl2_view_camera_for_kind(model, &vt, kind, angle1, angle2, scene_camera_settings(model));
    int zero = 0;
    // The two zero angles are mere fillers, as recompute_view is 1 and replaces them. Hidden
    // dimensions count as failures here, and so does a build that reports a zero value.
    const int rc = dim_geometry_build(model, &sel, 1, &vt, 0, 0, 0, nullptr, 1, &zero);
    return rc >= 0 && c->computed && !zero ? c : nullptr;
}

// Reads the computed flag, 0 without a record. The arguments run dimension before sheet, the
// reverse of dim_draw_cache_get.
int dim_draw_cache_first_get(ProjectModel* model, int dim, int sheet)
{
    const DimDrawCache* c = dim_draw_cache_get(model, sheet, dim);
    return c ? c->computed : 0;
}

// Writing 0 makes the next dim_draw_cache_ensure build the geometry again.
void dim_draw_cache_first_set(ProjectModel* model, int dim, int sheet, int value)
{
    if (DimDrawCache* c = dim_draw_cache_get(model, sheet, dim)) c->computed = value;
}

int dim_draw_cache_drawable_get(ProjectModel* model, int dim, int sheet)
{
    const DimDrawCache* c = dim_draw_cache_get(model, sheet, dim);
    return c ? c->drawable : 0;
}

void dim_draw_cache_drawable_set(ProjectModel* model, int dim, int sheet, int value)
{
    if (DimDrawCache* c = dim_draw_cache_get(model, sheet, dim)) c->drawable = value;
}

// Takes entity indexes but keeps ids, with 0 for none; dim_draw_cache_entities_get turns them back
// into the indexes valid at that time. Does nothing for model dimensions.
void dim_draw_cache_entities_set(ProjectModel* model, int sheet, int dim, int first, int second)
{
    DimDrawCache* c = sheet > 0 ? dim_draw_cache_get(model, sheet, dim) : nullptr;
    if (!c) return;
    c->entity_id1 = first > 0 ? sheet_entity_id(model, sheet, first) : 0;
    c->entity_id2 = second > 0 ? sheet_entity_id(model, sheet, second) : 0;
}

// Leaves both outputs untouched for a model dimension or a missing record, so callers must
// initialise them.
void dim_draw_cache_entities_get(ProjectModel* model, int sheet, int dim, int* first, int* second)
{
    const DimDrawCache* c = sheet > 0 ? dim_draw_cache_get(model, sheet, dim) : nullptr;
    if (!c) return;
    *first = c->entity_id1 ? sheet_entity_index_by_id(model, sheet, c->entity_id1) : 0;
    *second = c->entity_id2 ? sheet_entity_index_by_id(model, sheet, c->entity_id2) : 0;
}

// Never returns null: a missing record or a slot out of range yields one shared constant
// placeholder. Otherwise the pointer leads into the record itself and lives no longer than it.
const DimTextPlacement* dim_text_placement_get(const DimDrawCache* c, int i)
{
    static const DimTextPlacement absent{0, {}, 0, 0, nullptr, 0, 1, 0, 1};
    return c && i >= 0 && i < DIM_TEXT_SLOTS ? &c->texts[i] : &absent;
}

int dim_text_placement_anchor_kind(const DimDrawCache* c, int i)
{
    const DimTextPlacement* t = dim_text_placement_get(c, i);
    return t->present ? t->anchor_kind : 1;
}

// Returns -1 for a missing record or a bad slot. The text is copied first, so when that fails with
// -8001 the other fields still hold their former values. A null text is stored as empty.
int dim_text_placement_set(DimDrawCache* c, int i, const Point3* anchor, double x_offset, double y_offset,
                           const char16_t* text, double height, int anchor_kind)
{
    if (!c || i < 0 || i >= DIM_TEXT_SLOTS) return -1;
    DimTextPlacement& t = c->texts[i];
    if (str_set_copy(&t.text, text ? text : u"") < 0) return -8001;
    t.present = 1;
    t.anchor = *anchor;
    t.x_offset = x_offset;
    t.y_offset = y_offset;
    t.height = height;
    t.anchor_kind = anchor_kind;
    return 0;
}

// Storing index 0 also overwrites index 1, so a separate second view has to be stored after the
// first.
void dim_draw_cache_views_store(DimDrawCache* c, const ViewTransform* vt, int index)
{
    if (index < 0 || index > 1) return;
    c->views[index] = *vt;
    if (index == 0) c->views[1] = *vt;
}

void dim_draw_cache_plane_store(ProjectModel* model, int sheet, int dim, const PlaneFrame* frame)
{
    if (DimDrawCache* c = dim_draw_cache_get(model, sheet, dim)) c->plane = *frame;
}

// out takes four x, y pairs, 8 doubles, and stays zero without a record. The box is held in plane
// coordinates, so the plane must have been stored; the projection uses the caller's view, not the
// one in the record.
void dim_text_box_corners(ProjectModel* model, int dim, const ViewTransform* vt, double* out, int sheet)
{
    std::memset(out, 0, 8 * sizeof(double));
    const DimDrawCache* c = dim_draw_cache_get(model, sheet, dim);
    if (!c) return;
    for (int i = 0; i < 4; ++i) {
        const double q[3] = {c->text_box[2 * i], 0.0, c->text_box[2 * i + 1]};
        geom_plane_point_to_screen(q, &out[2 * i], vt, &c->plane);
    }
}
