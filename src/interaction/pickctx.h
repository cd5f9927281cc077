// Pick records: the cursor position of one pick in one view (PickContext), what a
// pick or snap found (PickResult), which candidates a snap wants (SnapMode), and the
// parameters of a point input.
#pragma once
#include <cstdint>

#include "ui2/cmdarg.h"
#include "core/listpair.h"
#include "core/mathvec.h"
#include "geometry/oglview.h"

struct InputEvent;
struct ProjectModel;

struct PickResult {
    int32_t type;  // 0 empty; 1 grid, 2 reference point, 3 point, 4 edge centre, 5 edge, 15 face, ...
    int32_t name_id;
    uint32_t flags;
    int32_t point, edge, face, part, refpoint, group;
    double position[3];
};

struct PickContext {
    ViewRef view;
    double x, y;
    uint32_t modifiers;
    int32_t view_rect[4];
    int32_t state;          // 2 confirmed, 1 clicked, 3, 4, -1 cancelled, 0 other
    uint8_t alternate_end;  // end code 2 or 5
    uint8_t rect_follows;   // end code 3 or 6
    uint8_t text_given;     // end code 7
    uint8_t tree_part, tree_group, tree_ngo;  // end codes 10, 11, 12
    char16_t text[256];
    int32_t command;
    uint32_t tree_value;
    IntPairList items;  // owned
    // The snapped point: view kind and its axes (1-based: in-plane, in-plane, normal),
    // view position, working-plane coordinates, world and local point, and the view's
    // transform at the time of the pick.
    int32_t view_kind;
    int32_t plane_axes[3];
    double snap_x, snap_y;
    double plane_u, plane_v;
    Point3 world;
    Point3 local;
    ViewTransform transform;
};

struct SnapMode {
    uint64_t flags;  // bit 34: a snap empties the selection and highlight sets
    int32_t plane_restrict;  // 1: snapped points are locked to the working plane
};

struct PointInputParams {
    int32_t kind;
    int32_t options;
    int32_t reserved;
    int32_t overlay;        // 0: the cross overlay in the 3D view
    int32_t middle_button;  // middle clicks end the input
    int32_t extra_key;      // 1: G ends the input (then set to 2)
    double plane_offset;    // of the working plane along the view's normal axis
};

void sel_pick_context_items_free(PickContext* ctx);
// Builds ctx from a session event; negative when no context can be built.
int sel_pick_context_from_event(PickContext* ctx, const InputEvent* event);
// The context for the last mouse position in the current drag or hover view: 1, or 0
// without such a view (ctx untouched). params may be null.
int sel_pick_context_at_cursor(ProjectModel* model, PickContext* ctx, PointInputParams* params);
// The part under the cursor of ctx, or 0; include and exclude may be null.
int sel_part_pick(ProjectModel* model, PickContext* ctx, PickResult* result, const IntList* include,
                  const IntList* exclude, int part_flag);
int snap_point_resolve(ProjectModel* model, PickContext* ctx, PickResult* result, PointInputParams* params,
                       const SnapMode* snap);
void sel_sets_clear_all(ProjectModel* model);
int view_cursor_label_set(int on);
// Shows what the pick found and its coordinates.
void pick_feedback_show(ProjectModel* model, const PickContext* ctx, const PickResult* result, double preview);
// The viewport of the main view.
void pick_view_rect_store(PickContext* ctx);
