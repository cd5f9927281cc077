// Pick records: the cursor position of one pick in one view (PickContext), what a
// pick or snap found (PickResult), which candidates a snap wants (SnapMode), and the
// parameters of a point input. All are caller-owned values; the only memory a context
// owns is its picked-item list, a snap mode its eight lists.
#pragma once
#include <cstdint>

#include "appearance/camset.h"
#include "core/list.h"
#include "core/listpair.h"
#include "core/mathvec.h"
#include "geometry/oglview.h"
#include "ogl2/viewref.h"

struct InputEvent;
struct ProjectModel;

// Result types of a pick or snap, with their display-name ids.
enum PickResultType : int32_t {
    PICK_GRID = 1,
    PICK_REF_POINT = 2,
    PICK_POINT = 3,
    PICK_EDGE_CENTRE = 4,
    PICK_EDGE = 5,
    PICK_AXIS_TICK = 8,  // also the origin
    PICK_FACE = 15,
    PICK_FACE_CENTRE = 22,
    PICK_GROUP_REF_POINT = 26,
    PICK_AXIS_FIRST = 28,
    PICK_AXIS_SECOND = 29,
};

// What a pick found: flags carry the same kinds as bits (snap.h names them).
struct PickResult {
    int32_t type;  // 0 nothing found
    int32_t name_id;
    uint64_t flags;
    int32_t point, edge, face;  // global indexes
    int32_t aux;
    int32_t part;
    int32_t refpoint;  // 1-based number of the part's reference point
    int32_t group;
    int32_t group_refpoint;
    double normal[3];  // of the face found, local coordinates
    double corner_dir1[3], corner_dir2[3];
};

struct PickContext {
    int32_t state;  // 0 picking; -1 cancelled; after point input 1 point, 2 confirmed, 3 value, 4 command
    int32_t shift, ctrl, alt;
    int32_t event_value;
    int32_t command;
    uint8_t rect_follows;   // end code 3 or 6
    uint8_t alternate_end;  // end code 2 or 5
    uint8_t text_given;     // end code 7
    uint8_t tree_part, tree_group, tree_ngo;  // end codes 10, 11, 12
    double tolerance;  // in view-window units
    int32_t view_kind;
    int32_t plane_axes[3];  // 1-based: in-plane, in-plane, normal
    double elevation, azimuth;
    CameraSettings camera;
    int32_t confirmed;
    double x, y;            // cursor, view-window coordinates
    double snap_x, snap_y;  // snapped position, view-window coordinates
    double cursor_u, cursor_v;
    double plane_u, plane_v;  // snapped position on the working plane
    Point3 world;
    Point3 local;
    ViewTransform transform;
    char16_t text[256];
    IntPairList items;  // owned
    uint32_t tree_value;
    ViewRef view;
    double view_rect[4];  // x, y, width, height of the pick view's viewport
};

struct SnapMode {
    int32_t grid_order;  // 0: the grid search may run before the objects
    int32_t hide_a, hide_b;
    IntList parts_in, spare1, faces_in, edges_in, points_in, points_out, parts_out, spare2;
    int32_t group_ref_out[2];  // group, reference point number never taken
    int32_t part_ref_out[2];   // part, reference point number never taken
    int32_t plane_restrict;    // 1: candidates must lie on the plane below
    double direction;          // degrees, for the edge direction mark
    Point3 plane_point;
    Point3 plane_normal;
    uint64_t flags;
};

struct PointInputParams {
    double plane_offset;    // of the working plane along the view's normal axis
    int32_t name_part;      // 1: the hover text names the part first
    int32_t overlay;        // 0: the cross overlay in the 3D view
    int32_t extra_key;      // 1: G ends the input (then set to 2); 2: the input returns at once
    int32_t reserved[2];
    int32_t force_faces;    // faces are snapped also where the display would not offer them
    int32_t reserved2;
    int32_t middle_button;  // middle clicks end the input; a confirm then is no confirmation
};

// Fills ctx for the cursor at (x, y) in normalised viewport coordinates (0..1) of
// the view; a null window means the main view (view 1 when it shows four). view_kind
// 0 takes the main view's kind (also without a view transform, where the context keeps
// the kind it holds). params may be null.
void sel_pick_context_build(ProjectModel* model, ViewRef view, int view_kind, double x, double y,
                            PickContext* ctx, const PointInputParams* params);
// The context for the last mouse position in the current drag or hover view: 1, or 0
// without such a view (ctx untouched). params may be null.
int sel_pick_context_at_cursor(ProjectModel* model, PickContext* ctx, const PointInputParams* params);
// The context of a session event: its view, position and modifiers; a cancel event
// gives state -1. Window kind 2 (the plot view) gives the sheet position under the event
// with the view's sheet transform and pick radius: -1 when there is no plot view to take
// it in. Else 0.
int sel_pick_context_from_event(ProjectModel* model, const InputEvent* event, PickContext* ctx,
                                const PointInputParams* params, int window_kind);
// The same for an event of the 3-D view.
void sel_pick_context_from_view_event(ProjectModel* model, const InputEvent* event, PickContext* ctx,
                                      const PointInputParams* params);
// The pick option clamped to 0.001..0.2, times half the width of the view window.
double sel_pick_tolerance(ProjectModel* model, const ViewTransform* vt);
void sel_pick_context_items_free(PickContext* ctx);
int sel_pick_context_confirmed_get(const PickContext* ctx);
void sel_pick_context_confirmed_set(PickContext* ctx, int v);
// Stores the viewport of the context's view (view 0's in a four-view layout, as the
// point-input loop starts there).
void pick_view_rect_store(PickContext* ctx);

int sel_result_is_empty(const PickResult* r);
int sel_result_part_get(const PickResult* r);
int sel_result_face_get(const PickResult* r);
int sel_result_edge_get(const PickResult* r);
int sel_result_point_get(const PickResult* r);
int sel_result_group_get(const PickResult* r);
void sel_result_part_set(PickResult* r, int v);
void sel_result_face_set(PickResult* r, int v);
void sel_result_edge_set(PickResult* r, int v);
void sel_result_point_set(PickResult* r, int v);
void sel_result_ref_point_set(PickResult* r, int v);
void sel_result_group_set(PickResult* r, int v);
void sel_result_group_ref_point_set(PickResult* r, int v);
// The entity a result names for dimensioning and measuring: kind 1 point, 16
// reference point, 2 edge, 37 edge centre, 3 face; kind 0 (ref unchanged) otherwise.
void sel_result_to_dim_ref(const PickResult* r, int* kind, int* ref);
