// The generic view elements (positions 3, 6, 7 and 11): each builds the view of its
// entity and draws it as a model view; views of a section kind and section views are
// framed afterwards.
#include "album/albumtables.h"
#include "album/sheetentget.h"
#include "annotation/secttab.h"
#include "core/list.h"
#include "core/mathvec.h"
#include "geometry/camsetup.h"
#include "geometry/oglview.h"
#include "geometry/sheetgeom.h"
#include "geometry/viewproj.h"
#include "model/modelbox.h"
#include "model/options.h"
#include "model/partturn.h"
#include "plot/plotdev.h"
#include "plot/plotelem.h"
#include "plot/plotviewdraw.h"

namespace {

// The view of the entity as its kind shows it; the view kind.
int element_view(PlotContext* c, int sheet, int entity, ViewTransform* vt)
{
    const int kind = sheet_kind_to_view_kind(sheet_entity_kind(c->model, sheet, entity));
    ogl2_view_transform_init(vt);
    geom_sheet_element_extents(c->model, vt, kind, sheet, entity, nullptr);
    return kind;
}

void element_draw(PlotContext* c, int sheet, int entity, int symbols_off, int path, int label_text_mode)
{
    ViewTransform vt;
    const int kind = element_view(c, sheet, entity, &vt);
    plotdev_view_draw(c, &vt, kind, sheet, entity, symbols_off, label_text_mode, path);
}

}  // namespace

void plotdev_view_element(PlotContext* c, int sheet, int entity)
{
    element_draw(c, sheet, entity, 0, 0, opt_label_text_mode_get(c->model));
    plot_draw_entity_frame(c, sheet, entity, 0);
}

// Nothing at all for a section view that refers to no section.
void plotdev_section_element(PlotContext* c, int sheet, int entity)
{
    ProjectModel* model = c->model;
    const int section = sheet_entity_section_index(model, sheet, entity);
    if (section <= 0) return;
    const int kind = sect_view_kind_get(model, section);
    double a1 = 0, a2 = 0;
    sheet_entity_view_angles(model, sheet, entity, &a1, &a2);
    CameraSettings camera{};
    geom_sheet_view_frame(model, sheet, entity, &camera);
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    ogl2_view_camera_for_kind(model, &vt, kind, a1, a2, &camera);
    plotdev_view_draw(c, &vt, kind, sheet, entity, 1, opt_label_text_mode_get(model), 0);
    plot_draw_entity_frame(c, sheet, entity, 0);
}

// A view of chosen parts shows them square to the sheet: they are turned back by their
// group's angle for the drawing only.
void plotdev_partial_view_element(PlotContext* c, int sheet, int entity)
{
    ProjectModel* model = c->model;
    const int filter = sheet_entity_part_filter(model, sheet, entity);
    int label_text_mode = opt_label_text_mode_get(model);
    if (filter == 2) label_text_mode = label_text_mode != 0;
    IntList parts{};
    Point3 centre{};
    const bool turn = filter == 1 || filter == 2;
    if (turn) {
        album_resolve_entity_parts(model, sheet, entity, &parts);
        model_parts_box(model, &parts, &centre);
        parts_rotate_by_group_angle(model, &parts, &centre, 1);
    }
    element_draw(c, sheet, entity, 1, opt_plot_label_mode_get(model), label_text_mode);
    if (turn) parts_rotate_by_group_angle(model, &parts, &centre, 0);
    list_int_free(&parts);
}

void plotdev_partset_view_element(PlotContext* c, int sheet, int entity)
{
    element_draw(c, sheet, entity, 1, 0, opt_label_text_mode_get(c->model));
}
