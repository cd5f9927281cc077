// Visibility: whether a part or group is shown, pickable or changeable in the 3D view
// (sheet 0) or in an album view (sheet, entity), and the show/hide commands. Every
// drawing, picking, labelling and parts-list routine asks these questions here.
#pragma once

struct ProjectModel;
struct IntList;

// Part visibility states.
enum : int { PART_SHOWN = 0, PART_HIDDEN = 1, PART_SHOWN_3D_ONLY = 2 };

// 1 when part p is shown in view kind k of the 3D view (sheet 0) or of the album view
// (sheet, entity). flag 1 makes the hidden state and the layer count; out (optional)
// is set when the part is hidden in the 3D view or its layer is off in the view.
int partvis_part_is_visible(ProjectModel* model, int p, int kind, int sheet, int entity, int flag, unsigned char* out);
// 1 when a listed part in state 0 is shown (1 for an empty list).
int partvis_any_part_visible(ProjectModel* model, const IntList* parts, int kind, int sheet, int entity, int flag,
                             unsigned char* out);
// 1 when the group is in the view's world and a part of it or below it is shown.
int partvis_group_is_visible(ProjectModel* model, int g, int kind, int sheet, int entity, int flag,
                             unsigned char* out);
// While one lives, partvis_group_is_visible answers for this model and view (kind, sheet,
// entity, flag, no out) from the visibility of every group worked out at once, in time
// linear in the groups and parts, instead of collecting each group's subtree anew (a
// chain of thousands of nested groups took minutes). For loops over all groups in which
// nothing changes; scopes do not nest, and one for a null model answers nothing.
class PartvisGroupScope {
public:
    PartvisGroupScope(ProjectModel* model, int kind, int sheet, int entity, int flag);
    ~PartvisGroupScope();
    PartvisGroupScope(const PartvisGroupScope&) = delete;
    PartvisGroupScope& operator=(const PartvisGroupScope&) = delete;
    // 1 or 0 for group g, or -1 when the scope does not answer the question.
    int answer(const ProjectModel* model, int g, int kind, int sheet, int entity, int flag) const;

private:
    ProjectModel* model_;
    int kind_, sheet_, entity_, flag_;
    unsigned char* shown_ = nullptr;  // by group index; null when it could not be worked out
    int count_ = 0;
};
// Shown and, by flags, on a changeable (4) and/or pickable (2) layer.
int partvis_part_is_selectable(ProjectModel* model, int p, int flags, int kind, int sheet, int entity);
int partvis_part_is_pickable(ProjectModel* model, int p);
int partvis_part_is_changeable(ProjectModel* model, int p, int force);
int partvis_section_part_shown(ProjectModel* model, int section, int force);
// The first non-zero pickable flag of the listed parts in state 0, else 0.
int partvis_any_part_pickable(ProjectModel* model, const IntList* parts);
int model_any_part_hidden(ProjectModel* model);
// The album view's scale denominator, or the project scale for sheet 0.
double model_view_scale(ProjectModel* model, int sheet, int entity);
// Foot-bar choices remembered for the run (starting at 1); a value above 0 is stored first.
int model_last_layer_choice(ProjectModel* model, int value);
int model_last_pen_choice(ProjectModel* model, int value);

// Commands; each returns 0 and reports every changed part and the groups (flag 0x20).
int partvis_show_all(ProjectModel* model, int refresh);
int partvis_invert_all(ProjectModel* model, int refresh);
int partvis_hide_parts(ProjectModel* model, const IntList* parts, int refresh);
int partvis_show_only(ProjectModel* model, const IntList* parts, int refresh);
// A layer was switched on or off: its parts and every group are announced as changed
// in visibility, so that views and the group tree follow.
void partvis_layer_switched(ProjectModel* model, int layer);
// Attributes dialog for the listed parts; -3 for an empty list.
int model_parts_select(ProjectModel* model, const IntList* parts);
// Asks whether to reset the parts' CAM paths (string 10681) and resets them on yes.
void partvis_confirm_reset(ProjectModel* model);
// The file-name part of the part's material name in a static 256-character buffer; ""
// when it has none or it does not fit.
const char16_t* model_part_file_title(ProjectModel* model, int p);
// Gives every attribute registry row its caption as display name (once at start-up).
void model_attr_registry_setup();
void model_groups_select(ProjectModel* model, const IntList* groups);
void model_ngos_select(ProjectModel* model, const IntList* objects);
// Mode 1 shows the 3D view, 2 the plot view of the sheet.
void model_display_mode_set(ProjectModel* model, int mode, int sheet);
void model_display_mode_reset(ProjectModel* model);

// Links and names of parts and groups (kind 4 or 6).
// 1 when the part or group, or a group above it, has an action script.
int model_entity_has_link(ProjectModel* model, int kind, int index);
// The link target (attribute 124) and caption (125) of the part or group, or of the
// nearest of 64 groups above it; 1 when found. Outputs are written only when given.
int model_entity_link_get(ProjectModel* model, int kind, int index, const char16_t** target,
                          const char16_t** caption);
const char16_t* model_part_display_name(ProjectModel* model, int p);
// 1 when the part's name holds a handle word, ignoring case.
int model_part_is_handle(ProjectModel* model, int p);
// Opens the hyperlink of the part whose id is the list's first item: -8003 for an empty
// list, -8010 when it has no link, else file_open_document (core/apputil.h).
int file_open_document_ref(ProjectModel* model, const IntList* ids);
// The same for a part index; -8001 when the id list cannot be made.
int file_open_part_link(ProjectModel* model, int part);
