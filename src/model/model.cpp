/*
 * Runs the life of a model: creating it, sharing it by reference count, emptying it for a new
 * document and freeing it, with the growth of the ngos table beside that. The last model_release
 * goes through model_free_all to model_tables_free, which model_reset uses as well, so a table
 * released there is covered on both paths. The static model stands outside the counting and lasts
 * as long as the program. A reset fills the emptied model with defaults again, while
 * model_free_all leaves it all zero.
 */
#include "model/model.h"

#include "model/docdefaults.h"
#include "model/gpuhook.h"
#include "model/optload.h"
#include "model/options.h"
#include "appearance/mat.h"
#include "appearance/texsearch.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/change.h"
#include "model/dispreset.h"
#include "model/framehook.h"
#include "model/grouptab.h"
#include "model/partvis.h"
#include "model/worldtab.h"
#include "attributes/attrstore.h"

#include <cstring>
#include <type_traits>

// model_create takes a model from zeroed memory and model_free_all clears it with memset. Neither
// runs constructors or destructors, so a member that relies on them would break both.
static_assert(std::is_trivially_copyable_v<ProjectModel>);

namespace {

ProjectModel g_static_model;

// Keeps the counting away from the static model, whose storage did not come from the heap, and
// from a model whose count is 0.
bool is_heap_copy(ProjectModel* model) { return model && model != &g_static_model && model->refcount > 0; }

} // namespace

ProjectModel* model_static() { return &g_static_model; }

int model_create(ProjectModel** out, int with_defaults)
{
    auto* model = static_cast<ProjectModel*>(mem_heap_calloc(1, sizeof(ProjectModel)));
    if (!model) return -8001;
    if (with_defaults) model_defaults_load(model, 1);
    // Set after the defaults, so while they load the count is 0 and model_retain and model_release
    // leave this model alone.
    model->refcount = 1;
    *out = model;
    return 0;
}

void model_retain(ProjectModel* model)
{
    if (is_heap_copy(model)) ++model->refcount;
}

void model_release(ProjectModel* model)
{
    if (!is_heap_copy(model)) return;
    // The creator holds the first reference: one retain makes the count 2, and the second release
    // brings it to 0 and frees the model.
    if (--model->refcount > 0) return;
    model_free_all(model);
    mem_heap_free(model);
}

void model_text_array_free(int count, char16_t*** array)
{
    if (!*array) return;
    // The end is inclusive, so the array must hold count + 1 pointers, slot 0 among them.
    for (int i = 0; i <= count; ++i) mem_heap_free((*array)[i]);
    mem_heap_free(*array);
    *array = nullptr;
}

// Releases the contents of the document but keeps the struct and its reference count, so the model
// can be filled again. The scale list and the dimension styles are left to model_free_all.
void model_tables_free(ProjectModel* model)
{
    model_point_tables_free(model);
    model_edge_tables_free(model);
    model_face_tables_free(model);
    banding_strip_table_free(model);
    banding_table_free(model);
    // Needs the part count as the table's length, so it stays ahead of the call that frees the
    // part tables.
    model_refpoint_table_free(model->parts.count, &model->part_refpoints);
    model_two_point_table_free(&model->part_own_coords);
    partdata_tables_free(model);
    foop_model_table_free(model);
    model_aux_tables_free(model);
    model_part_tables_free(model);

    group_tables_free(model);

    model_ngo_table_free(model);
    attr_defs_free(model);

    // The header's columns and history own memory, so they are released before the header is
    // cleared.
    attr_columns_free(&model->header.attrs);
    list_rec40_free(&model->header.history);
    model_header_clear(model);
    model->clip = ClipBox{};
    cmd_history_free(&model->cmd_history);
    change_set_free(&model->part_changes);
    model_userrefs_free(model);
    model_world_attrs_free(model);
    params_free(model);
    fileref_table_free(model);
    model_picture_table_reset(model);
    model_loccoo_table_free(model);
    model_nurss_table_free(model);
    model->nurss.count = 0;
    model->curve_pair = CurvePair{};
    for (int32_t& c : model->id_counters) c = 0;

    layer_table_clear(model);
    layer_set_table_free(model);
    hatch_free_all(model);

    dim_tables_free(model);
    text_tables_free(model);
    album_free(model);
    plist_free_all(model);
    sect_table_free(model);
    symbol_table_free(model);
    projfile_derived_arrays_free(model);
    model_gpu_store_free(&model->gpu);
    mat_table_free(model);
    // Assigning an empty struct drops the pointers it held without freeing them, so this has to
    // follow the frees above.
    model->annotation = AnnotationTables{};
    model->album = AlbumTables{};

    opt_pen_table_status_set(model, 0);
    for (SelectionRecord& r : model->interaction.selections) model_selection_record_free(&r);
    measure_list_clear(model);
    measure_items_free(model);
    sel_marker_points_free(model);
    elem_record_free(model);
    mark_list_free(model);
}

// Frees the lists that a record owns but not the record itself, which is an element of the model's
// own array.
void model_selection_record_free(SelectionRecord* record)
{
    for (IntList& l : record->lists) list_int_free(&l);
    for (IntPairList& l : record->pairs) list_intpair_free(&l);
}

void model_undo_flag_set(ProjectModel* model, int value) { model->options.undo_flag = value; }
void model_undo_depth_set(ProjectModel* model, int value) { model->options.undo_depth = value; }
const char16_t* model_undo_folder(ProjectModel* model) { return model->options.undo_folder; }
void model_undo_folder_set(ProjectModel* model, const char16_t* folder)
{
    str_copy_bounded(model->options.undo_folder, folder, 260);
}
void model_plot_sfu_set(ProjectModel* model, int value) { model->options.plot_sfu = value; }
void model_plot_sfu_step_set(ProjectModel* model, int value) { model->options.plot_sfu_step = value; }
void model_hlin_sfu_set(ProjectModel* model, int value) { model->options.hlin_sfu = value; }
int model_pen_usage_sheet(ProjectModel* model) { return model->pen_usage_sheet; }
void model_pen_usage_sheet_set(ProjectModel* model, int sheet) { model->pen_usage_sheet = sheet; }

void model_free_all(ProjectModel* model)
{
    if (!model) return;
    model_tables_free(model);
    opt_scale_list_free(model);
    for (int k = 0; k < 2; ++k) {
        dim_style_release(&model->dim_styles[k]);
        dim_style_texts_release(&model->dim_style_texts[k]);
    }
    // Wipes the options and the reference count too. The struct is not freed here: model_release
    // does that for a heap model, and the static one must never be.
    std::memset(static_cast<void*>(model), 0, sizeof *model);
}

int model_defaults_load(ProjectModel* model, int with_layer_defaults)
{
    model_header_info_fill(model, 1);
    opt_read_scale_settings(model);
    opt_read_import_settings(model);
    const int layer = opt_current_layer_get(model);
    // Both styles start on the layer that is current now. The two loads come afterwards, so
    // nothing they store is overwritten by these defaults.
    for (int k = 0; k < 2; ++k) dim_style_defaults(&model->dim_styles[k], &model->dim_style_texts[k], layer);
    dim_settings_load(model);
    dim_plot_settings_load(model);
    if (with_layer_defaults) layer_defaults_set(model);
    return 0;
}

void model_reset(ProjectModel* model, int with_background, int refresh_views)
{
    model_tables_free(model);
    tex_missing_list_clear();
    sel_marker_points_free(model);
    app_document_defaults(model, with_background);
    model_view_toggles_reset(model);
    model_doc_name_set(model, u"", app_default_doc_name(model));
    // The notices go out once the old tables are gone and the defaults and the name are in place,
    // so an observer that reads the model finds the new document.
    change_project_notify(model, CHANGE_PROJECT_RESET);
    change_project_notify(model, CHANGE_PROJECT_REPLACED);
    opt_document_toggles_clear(model);
    opt_known_folder_cache_clear();
    // A frame (mode 0: none) that shows no plot goes back to the model view.
    if (refresh_views == 1 && model_frame_mode_get() != 0) model_display_mode_reset(model);
}

namespace {

// A fresh slot: empty columns and the current world and layer. An object takes them
// through the setters, so that its observers hear of them; a slot not yet in use keeps
// the current layer for a reader whose file stores none.
void ngo_slot_reset(ProjectModel* model, int i)
{
    attr_columns_entry_reset(i, model_ngo_capacity(model), &model->ngos.attrs);
    // The count decides whether a slot is in use, so a caller adding an object must raise the
    // count first.
    if (i > model_ngo_count(model)) {
        GrowArr<int32_t>& layers = model->ngos.layers;
        // Written straight into the array, past the setter, because a spare slot is not yet an
        // object to report.
        if (layers.items && i <= layers.last) layers.items[i] = opt_current_layer_get(model);
        return;
    }
    model_ngo_world_set(model, i, opt_current_world_get(model));
    model_ngo_value_set(model, i, opt_current_layer_get(model));
}

}  // namespace

int model_ngo_capacity_grow(ProjectModel* model, int n)
{
    if (int rc = model_array_resize(model->ngos.layers, n, model_array_resize_i32); rc < 0) return rc;
    if (int rc = attr_columns_grow(&model->ngos.attrs, n, 0); rc < 0) return rc;
    if (int rc = attrstore_resize(&model->ngos.store, n); rc < 0) return rc;
    // Recorded after all three arrays have grown, so a failure returns with the old capacity
    // standing, and before the loop, because ngo_slot_reset passes the capacity on.
    model_ngo_capacity_set(model, n);
    // Starts behind the last object, so existing ones keep their world, layer and attributes.
    for (int i = model_ngo_count(model) + 1; i <= n && i <= model->ngos.layers.last; ++i) ngo_slot_reset(model, i);
    return 0;
}

int model_ngo_append(ProjectModel* model, int with_id)
{
    const int count = model_ngo_count(model);
    // One slot is held back: with capacity 20, count 18 still takes index 19, while count 19 first
    // grows the table to 29 and then takes index 20.
    if (count >= model_ngo_capacity(model) - 1) {
        if (int rc = model_ngo_capacity_grow(model, count + 10); rc < 0) return rc;
    }
    const int i = count + 1;
    // Raised before the reset, so that ngo_slot_reset sees an object in use and goes through the
    // setters.
    model_ngo_count_set(model, i);
    ngo_slot_reset(model, i);
    if (with_id == 1) {
        // The id is in place before the notice is sent, so an observer can read it along with the
        // world and layer.
        model_ngo_id_set_raw(model, i, model_ngo_new_id(model));
        change_ngo_notify(model, i, 1);
    }
    return i;
}

int32_t model_part_count(const ProjectModel* model) { return model->parts.count; }
void model_part_count_set(ProjectModel* model, int32_t n) { model->parts.count = n; }
int32_t model_part_capacity(const ProjectModel* model) { return model->parts.slots; }
void model_part_capacity_set(ProjectModel* model, int32_t n) { model->parts.slots = n; }

// Steps t times the direction from base; t is a distance only when direction has unit length. Base
// (1, 2, 3), direction (0, 0, 2) and t = 0.5 give (1, 2, 4). The return value is the first
// coordinate, here 1. Each coordinate is read before it is written, so out may be the same array
// as base.
double model_point_along(double* out, const double* base, const double* direction, double t)
{
    for (int k = 0; k < 3; ++k) out[k] = base[k] + direction[k] * t;
    return out[0];
}
