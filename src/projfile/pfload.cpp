#include "projfile/pfload.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "album/albumread.h"
#include "annotation/annblocks.h"
#include "annotation/dimtab.h"
#include "annotation/texttab.h"
#include "model/optload.h"
#include "model/options.h"
#include "appearance/appblocks.h"
#include "appearance/gpuhooks.h"
#include "appearance/hatchread.h"
#include "annotation/textview.h"
#include "appearance/linetype.h"
#include "attributes/attrdefs.h"
#include "attributes/attrread.h"
#include "attributes/attrstore.h"
#include "core/eventlog.h"
#include "core/membuf.h"
#include "core/memheap.h"
#include "core/file.h"
#include "core/path.h"
#include "geometry/localframe.h"
#include "model/bandentry.h"
#include "model/bandstrip.h"
#include "model/change.h"
#include "model/edgetab.h"
#include "model/entityids.h"
#include "model/facetab.h"
#include "model/fileref.h"
#include "model/framehook.h"
#include "model/groupread.h"
#include "model/grouptab.h"
#include "model/header.h"
#include "model/loadblocks.h"
#include "model/topo.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/partvis.h"
#include "model/prompt.h"
#include "model/refpoint.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfpread.h"
#include "projfile/pffoop.h"
#include "projfile/pfgeom.h"
#include "projfile/pfinfo.h"
#include "projfile/pfown.h"
#include "model/picture.h"
#include "projfile/pfrepair.h"
#include "projfile/pfsound.h"
#include "model/dlgmsg.h"
#include "platform/memtune.h"
#include "platform/strtab.h"
#include "projfile/pfviewhook.h"

namespace {

// INFO elements.
enum { INFO_POINTS = 1, INFO_EDGES, INFO_FACES, INFO_VERTICES, INFO_PARTS, INFO_DIMS = 7, INFO_GROUPS = 9,
       INFO_SYMBOLS = 10, INFO_TEXT_WIDTH = 18 };

void store_info(ProjectModel* model, const int32_t* info)
{
    // A document read over one that was shown keeps none of its parts' caches (the
    // triangles, normals and edge phases a paint made): the new count would hide them
    // from every later free, and a part of the same number would take them as its own.
    model_part_buffers_free_all(model);
    model_point_count_set(model, info[INFO_POINTS]);
    model_edge_count_set(model, info[INFO_EDGES]);
    model_face_count_set(model, info[INFO_FACES]);
    model_face_vertex_used_set(model, info[INFO_FACES] < 1 ? 0 : info[INFO_VERTICES]);
    model_part_count_set(model, info[INFO_PARTS]);
    dim_count_set(model, info[INFO_DIMS], 0);
    symbol_count_set(model, info[INFO_SYMBOLS]);
}

void store_intinfos(ProjectModel* model, const int32_t* v)
{
    opt_file_grid_display_set(model, v[4]);
    if (v[5] > 0) opt_current_layer_set(model, v[5]);
    opt_current_pen_set(model, v[13] > 0 ? pen_index_wrap(v[13], 128) : v[6]);
    opt_current_linetype_set(model, v[7] <= 0 ? 1 : v[7]);
}

void store_doubinfos(ProjectModel* model, const double* v)
{
    for (int axis = 1; axis <= 3; ++axis) opt_grid_step_set(model, axis, v[axis]);
    opt_view_angles_set(model, v[4], v[5]);
    if (v[6] > 0x1p-20 || v[6] < -0x1p-20) opt_pattern_length_set(model, v[6]);
}

void write_event(int number, int level, const char16_t* path)
{
    EventField f[2] = {evlog_field_int('R', number), evlog_field_text(path ? path : u"")};
    evlog_write(evlog_program(), level, PROJFILE_EVENT_CATEGORY, path ? 2 : 1, f);
}

void fail_reset(ProjectModel* model)
{
    model_reset(model, 1, 0);
    model_frame_title_update(model);
}

// The dimension layouts, newest first; texts of the PLOTTERDATEN1 layout are parsed
// when the file stores no parameter blocks.
void read_dimensions(FILE* stream, ProjectModel* model, int points_per_dim, ProjFileReader* reader)
{
    const int n = dim_count_get(model);
    if (n < 0 || n > dim_blocks_room(reader)) {
        dim_count_set(model, 0, 0);
        return;
    }
    if (n == 0) return;
    MemBuffer<char16_t> texts((int64_t(n) + 1) * DIM_TEXT_SLOT_UNITS);
    if (!texts.p || dim_reserve(model, n + 2) == -1) return;
    if (dim_columns_read(model, points_per_dim, stream, reader) == 0) return;
    int parse = 0;
    if (dim_attributes_read(model, stream, &parse, texts.p, reader) == -1 && dim_count_get(model) > 0)
        dim_records_read(stream, model, reader);
    if (parse) dim_texts_parse(model, texts.p);
}

// The current text blocks, else the legacy ones, else those of the intermediate format.
void read_texts(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    if (text_blocks_read_current(stream, model, reader) != 1) {
        int fonts = 0, texts = 0;
        if (projfile_read_font_counts(stream, &fonts, &texts, reader) == 0 && texts > 0) {
            projfile_read_texts(stream, fonts, texts, model, reader);
            projfile_read_leaders(stream, texts, model, reader);
        } else {
            text_blocks_read(stream, model, reader);
            leader_blocks_read(stream, model, reader);
        }
    }
    text_leader_blocks_read(stream, model, reader);
}

// The saved views: the album sheet shown last (unless the options always start in the
// model), or the records handed to the main view. *sheet_shown is 1 for the sheet.
void saved_views_restore(ProjectModel* model, const ProjSavedViews& views, int* sheet_shown)
{
    *sheet_shown = 0;
    if (views.count < 0 || views.count > 5) return;
    const int* kind_and_sheet = views.kind_and_sheet;
    if (!opt_always_start_in_model_get(model) && kind_and_sheet[0] == 2 && kind_and_sheet[1] >= 1) {
        model_display_mode_set(model, 2, kind_and_sheet[1]);
        *sheet_shown = 1;
        return;
    }
    projfile_view_saved_restore(model, views.count, views.views);
}

// The load allocates from the heap arena that keeps the freed pages of the model it
// replaces; messages and views shown on failure allocate as everything else does.
class LoadArena {
public:
    LoadArena() : token_(mem_tune_load_enter()) {}
    ~LoadArena() { leave(); }
    LoadArena(const LoadArena&) = delete;
    LoadArena& operator=(const LoadArena&) = delete;
    void leave()
    {
        mem_tune_load_leave(token_);
        token_ = -1;
    }

private:
    int token_;
};

}  // namespace

void projfile_event(int number, int level, int part)
{
    EventField f[2] = {evlog_field_int('R', number), evlog_field_int('i', part)};
    evlog_write(evlog_program(), level, PROJFILE_EVENT_CATEGORY, part > 0 ? 2 : 1, f);
}

int projfile_read_project(FILE* stream, ProjFileReader* reader, ProjectModel* model, int skip_dimensions,
                          int skip_album, int warn_newer, int expert_mode, int part_props, ProjSavedViews* views,
                          int lights, int* album_upgraded, ReadSoundness* sound)
{
    int rc = projfile_read_magic(stream, reader);
    if (rc < 0) return rc;
    if (reader->viewer_file == 1) model_viewer_file_flag_set(model, 1);
    projfile_read_file_info(stream, model, warn_newer, reader);
    model_history_read(stream, model, expert_mode, reader);

    int32_t info[PROJFILE_INFO_COUNT] = {};
    projfile_read_info(stream, info, reader);
    // Negative table sizes cannot come from a sound file.
    for (int k : {INFO_POINTS, INFO_EDGES, INFO_FACES, INFO_VERTICES, INFO_PARTS})
        if (info[k] < 0) return -1;
    // The part table is sized from the part count: the part block must hold every part.
    if (info[INFO_PARTS] > 0 && projfile_block_count(BLK_MAKROS, reader) / 7 < info[INFO_PARTS]) return -1;
    store_info(model, info);

    int32_t points_per_dim[2] = {0, 6};
    projfile_read_ints(stream, 1, points_per_dim, BLK_MASS_PUNKT_ZAHL, reader);
    text_count_set(model, text_count_block_read(stream, reader));

    int32_t ints[PROJFILE_INTINFOS_COUNT] = {};
    if (projfile_read_intinfos(stream, ints, reader) == 0) store_intinfos(model, ints);
    double doubles[PROJFILE_DOUBINFOS_COUNT] = {};
    if (projfile_read_doubinfos(stream, doubles, reader) == 0) store_doubinfos(model, doubles);

    // The parts' ranges come first: the edge and face reads check their runs against them.
    const int n = model_part_count(model);
    if (n > 0) {
        if (model_part_range_tables_resize(model, n + 10) < 0) return -1;
        model_part_capacity_set(model, n + 10);
        if (projfile_read_parts(stream, model, reader) < 0) return -1;
    }
    if (sound) sound->start(model);
    if (projfile_read_points(model, stream, reader) < 0) return -1;
    if (projfile_read_edges(model, stream, reader, sound) < 0) return -1;
    if (projfile_read_faces(model, stream, reader, sound) < 0) return -1;

    if (n > 0) {
        if (projfile_read_ref_points(stream, model, reader) < 0) return -1;
        projfile_read_own_coords(stream, n, model_part_own_coords(model), BLK_PART_OWN_COOS, reader);
    }

    attrstore_read_blocks(stream, &model->part_store, n, BLK_PART_ATTR2_REF, BLK_PART_ATTR2_CONTROL,
                          BLK_PART_ATTR2_DOUBLE, BLK_PART_ATTR2_INTEGER, BLK_PART_ATTR2_STR_IDX,
                          BLK_PART_ATTR2_STR_LEN, BLK_PART_ATTR2_STR_TXT, reader);
    const int wide_texts = info[INFO_TEXT_WIDTH] >= 256 ? 1 : 0;
    attr_read_part_texts(stream, model, n, wide_texts, info[INFO_TEXT_WIDTH], reader);
    attr_read_part_properties(stream, model, n, wide_texts, part_props, reader);
    layer_blocks_read(stream, model, wide_texts, reader);

    int group_format = 0;
    if (group_blocks_read(stream, model, info[INFO_GROUPS], &group_format, reader) == -1)
        group_count_set(model, 0);
    fileref_blocks_read(stream, model, reader);
    {
        HatchFaceRecord* records = nullptr;
        HatchDef* defs = nullptr;
        HatchPattern* patterns = nullptr;
        int capacity = 0, def_count = 0, pattern_count = 0;
        // Without records the column is made on the first hatch written (most projects
        // have none: a large one would hold an empty record per face).
        if (hatch_blocks_read(stream, model, model_part_count(model), 1, model_face_count(model), &records, &capacity,
                              &def_count, &defs, &pattern_count, &patterns, reader) == 1 &&
            records)
            model_face_hatch_records_load(model, records);
        mem_heap_free(records);
        hatch_def_count_set(model, def_count);
        hatch_pattern_count_set(model, pattern_count);
    }
    if ((rc = model_face_materials_read(stream, model, reader)) < 0) return rc;

    const int pens = projfile_read_pens(stream, model, reader);
    opt_pen_table_status_set(model, pens);
    if (pens == -1) pen_defaults_apply(model);

    if (skip_dimensions) {
        dim_count_set(model, 0, 1);
        text_count_set(model, 0);
    }
    read_dimensions(stream, model, points_per_dim[1], reader);
    // The text readers take their count from the file: a load without dimensions
    // leaves them out, as it does the dimensions.
    if (!skip_dimensions) read_texts(stream, model, reader);

    projfile_read_ngos(stream, model, reader);
    projfile_read_project_attrs(stream, model, reader);
    int positions = 1;
    sect_blocks_read(stream, model, &positions, reader);
    // A damaged sheet leaves the album out; the model stays readable, and the load says so.
    if (!skip_album) album_read(stream, model, positions, points_per_dim[1], album_upgraded, reader);

    banding_entry_flag_set(model, 0);
    banding_material_flag_set(model, 0);
    banding_table_count_set(model, 0);
    if (banding_entry_map_exists(model)) banding_entry_map_free(model);
    if (banding_material_map_exists(model)) banding_material_map_free(model);
    banding_strip_blocks_read(model, stream, reader);
    projfile_read_edge_banding(stream, model, reader);

    projfile_read_nurbs(stream, model, reader);
    projfile_read_bezier(stream, model, reader);
    projfile_read_foops(stream, model, reader);
    projfile_read_symbols(stream, model, reader);
    scene_camera_blocks_read(stream, model, reader);
    scene_render_blocks_read(stream, model, reader);
    projfile_read_parts_list_all(stream, model, reader);
    projfile_read_background(stream, model, reader);
    projfile_read_local_coords(stream, model, reader);
    partdata_wb_read(stream, model, reader);
    if (lights == 1) projfile_read_lights(stream, model, reader);
    projfile_read_history(stream, model, reader);
    params_read(model, stream, reader);
    mat_project_blocks_read(stream, model, reader);
    scene_background_blocks_read(stream, model, reader);
    scene_local_coords_blocks_read(model, stream, reader);
    scene_view_blocks_read(model, stream, &views->count, views->views, views->display, reader);
    // The display data opens with the kind of the view shown last and its album sheet.
    views->kind_and_sheet[0] = views->display[0];
    views->kind_and_sheet[1] = views->display[1];

    if ((rc = model_userrefs_read(model, stream, reader)) < 0) return rc;
    if ((rc = attr_defs_read(stream, model, reader)) < 0) return rc;
    if ((rc = model_last_ids_read(stream, model, reader)) < 0) return rc;
    if ((rc = model_sync_read(stream, model, reader)) < 0) return rc;
    if ((rc = change_set_parts_read(stream, model, reader)) < 0) return rc;

    model_read_complete_set(model, 1);
    write_event(PROJFILE_EVENT_READ, 4, nullptr);
    return 0;
}

int projfile_open(const char16_t* path, ProjectModel* model, int skip_dimensions, int skip_album, int warn_newer,
                  int expert_mode, int part_props, ProjSavedViews* views, int lights, int header_fill)
{
    write_event(PROJFILE_EVENT_OPEN, 4, path);
    FILE* stream = file_open_read(path, 4);
    if (!stream) return -8006;
    // The reader context is large: it lives on the heap.
    auto reader = std::make_unique<ProjFileReader>();
    projfile_reader_init(reader.get());
    if (fseeko(stream, 0, SEEK_END) == 0) reader->file_size = ftello(stream);
    fseeko(stream, 0, SEEK_SET);
    // Without the descriptor's reads the stream's serve.
    BlockFileReads reads;
    reads.attach(reader.get(), fileno(stream));
    model_file_size_set(model, reader->file_size);
    model_doc_name_set(model, path, nullptr);

    int album_upgraded = 0;
    ReadSoundness sound;
    int rc = projfile_read_project(stream, reader.get(), model, skip_dimensions, skip_album, warn_newer, expert_mode,
                                   part_props, views, lights, &album_upgraded, &sound);
    if (rc >= 0) {
        projfile_check_persistent_ids(model);
        rc = projfile_repair_geometry(model, &sound);
    }
    if (rc >= 0) rc = hatch_type8_fixup(model);
    if (rc >= 0 && header_fill) model_header_info_fill(model, 0);
    fclose(stream);
    projfile_reader_clear(reader.get());
    return rc < 0 ? rc : 0;
}

int projfile_open_failure_text(int error)
{
    if (error == EISDIR) return 6390;
    if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG) return 6389;
    return 6391;
}

namespace {

// "File is corrupt:" with the path, and below it what is damaged where that is known.
void corrupt_message_show(const char16_t* path, const char16_t* what)
{
    char16_t text[900];
    strtab_load(23689, text, 300);
    size_t k = 0;
    while (text[k]) ++k;
    text[k++] = u'\n';
    for (size_t j = 0; path && path[j] && k < 599; ++j) text[k++] = path[j];
    if (what && what[0]) text[k++] = u'\n';
    for (size_t j = 0; what && what[j] && k < 899; ++j) text[k++] = what[j];
    text[k] = 0;
    dlg_message_text_show(text, 0, 1, nullptr);
}

// What a load does once the file is read: on failure the reset and its message, else the
// notices, the materials and the views. After a detached read (projfile_load_read) the
// newer-version warning, which the read could not show, comes first.
int load_apply(ProjectModel* model, const char16_t* path, int rc, const ProjSavedViews& views, int view_mode,
               int resolve_materials, int header_fill, int detached, int* sheet_shown, LoadArena& arena)
{
    if (sheet_shown) *sheet_shown = 0;
    if (detached && model_file_version(model) > 26) dlg_message_show(10040, 0, 1, nullptr);
    if (rc < 0) arena.leave();
    // The half-read document is reset before any message: the views repaint while
    // the message is up and must find a whole (empty) model.
    if (rc == -8006) {
        fail_reset(model);
        dlg_message_path_show(projfile_open_failure_text(file_open_error(path)), path, nullptr);
        return rc;
    }
    if (rc < 0) {
        const int viewer_file = model_viewer_file_flag(model);
        fail_reset(model);
        if (rc == -8011)
            dlg_message_show(7042, 0, 1, nullptr);
        else if (!viewer_file)
            corrupt_message_show(path, nullptr);
        return rc;
    }
    // The texts' stored boxes serve picking and the extents before any view draws them.
    // Measuring takes the text layer's fonts, which belong to this (the UI) thread: a
    // detached read leaves it to this step.
    text_layout_all(model);
    // The picture's texture belongs to this thread's context as well.
    if (detached && model->pictures.current >= 0) model_picture_size_update(model, model->pictures.current);
    if (header_fill) model_header_info_fill(model, 0);
    model_doc_name_set(model, path, nullptr);
    change_project_notify(model, CHANGE_PROJECT_RESET);
    if (resolve_materials) {
        mat_resolve_unresolved(model);
        if (opt_use_default_material_get(model)) mat_unresolved_check(model);
    }
    ogl2_linetype_textures_free_all();
    opt_file_grid_display_set(model, 0);
    projfile_view_display_flag_4096_set(0);
    layer_changed_flag_set(model, 1);
    hatch_pattern_cache_release_all(model);
    banding_flags_update(model);
    model_loaded_flag_set(model, 1);
    model_edge_defaults_fill(model);
    appearance_gpu_pen_tables_refresh(model);
    // projfile_open has repaired the geometry and nothing since touches it: a second
    // scan would only prove the same again. A detached read ran the check on its thread.
    if (!detached) model_check_part_ranges(model, 0);
    projfile_repair_group_parents(model);
    arena.leave();
    app_main_view_invalidate();

    if (view_mode == 2 && (views.count > 0 || views.kind_and_sheet[0] >= 2)) {
        int shown = 0;
        saved_views_restore(model, views, &shown);
        if (sheet_shown) *sheet_shown = shown;
    } else if (view_mode != 1) {
        ViewLayout layout;
        opt_view_layout_get(model, &layout);
        projfile_view_layout_apply(opt_view_layout_mode_get(model), layout.kinds, 0);
    }
    change_project_notify(model, CHANGE_PROJECT_REPLACED);
    // The album was left out for a damaged sheet: the model is open, and the damage is
    // said once, with the sheet.
    if (album_damaged_sheet_name(model)[0]) {
        corrupt_message_show(path, album_damaged_sheet_name(model));
        album_damaged_sheet_clear(model);
    }
    return 0;
}

}  // namespace

int projfile_load(ProjectModel* model, const char16_t* path, int view_mode, int part_props, int resolve_materials,
                  int lights, int header_fill, int* sheet_shown)
{
    ProjSavedViews views{};
    LoadArena arena;
    const int rc = projfile_open(path, model, opt_report_broken_dims_get(model), opt_report_broken_drawing_get(model),
                                 1, 0, part_props, &views, lights, 0);
    return load_apply(model, path, rc, views, view_mode, resolve_materials, header_fill, 0, sheet_shown, arena);
}

int projfile_load_read(ProjectModel* model, const char16_t* path, int part_props, int lights, ProjSavedViews* views)
{
    *views = ProjSavedViews{};
    LoadArena arena;
    const int rc = projfile_open(path, model, opt_report_broken_dims_get(model), opt_report_broken_drawing_get(model),
                                 0, 0, part_props, views, lights, 0);
    // The check only reads the geometry, which the apply leaves as it is.
    if (rc >= 0) model_check_part_ranges(model, 0);
    return rc;
}

int projfile_load_apply(ProjectModel* model, const char16_t* path, int rc, const ProjSavedViews& views, int view_mode,
                        int resolve_materials, int header_fill, int* sheet_shown)
{
    LoadArena arena;
    return load_apply(model, path, rc, views, view_mode, resolve_materials, header_fill, 1, sheet_shown, arena);
}
