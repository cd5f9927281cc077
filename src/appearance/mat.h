// Materials of the document: a 1-based table of records (id, stored name, PNG
// previews) with an attribute store of kind 28 that holds every appearance value of
// material i as entity i, per-material update bits and renderer buffer handles. A
// stored name is "library path\name"; the display name is the part after the last
// separator. A material without "color-srgb" is unresolved: its definition comes
// from its library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "attributes/attrstore.h"

struct ProjectModel;
struct EntityCompare;
struct ImageInfo;

enum : int32_t {
    MAT_KEY_COLOR = 1000001,
    MAT_KEY_DIFFUSE = 1000002,
    MAT_KEY_REFLECTIVE = 1000003,
    MAT_KEY_TRANSPARENT = 1000004,
    MAT_KEY_LUMINOUS = 1000005,
    MAT_KEY_REFRACTION = 1000006,
    MAT_KEY_GLOSS = 1000007,
    MAT_KEY_MAPPING = 1000008,
    MAT_KEY_TEXTURE_SIZE = 1000009,
    MAT_KEY_TEXTURE = 1000010,
    MAT_KEY_MULTIPLY = 1000011,
    MAT_KEY_BUMPMAP = 1000012,
    MAT_KEY_BUMP_ANGLE = 1000013,
    MAT_KEY_LINK_A = 1000014,
    MAT_KEY_LINK_B = 1000015,
    MAT_KEY_CORE_HATCHING = 67,
};

enum : int { MAT_EVENT_LIBRARY = 27000, MAT_KIND = 28 };

struct MatPreview {
    int32_t size;    // pixel width
    int32_t bytes;
    uint8_t* data;   // PNG file
};

struct Material {
    int32_t id;
    char16_t* name;
    int32_t hidden;
    int32_t preview_count;
    int32_t preview_capacity;
    MatPreview* previews;
};

struct MaterialTable {
    int32_t count;
    int32_t last;          // highest allocated index of the arrays below
    Material* items;
    AttrStore attrs;
    int32_t last_id;
    int32_t dirty;         // table update bits
    int32_t* item_dirty;
    uint32_t* gpu;         // renderer buffer handles, 0 = none
    int32_t queue_capacity;
    int32_t queue_count;
    uint32_t* queue;       // handles waiting for the renderer to delete them
};

int mat_count(ProjectModel* model);
// Appends an empty material (a new id when give_id is 1): 0, -8002 or -8001.
int mat_add(ProjectModel* model, int* index, int give_id);
int mat_add_copy(ProjectModel* model, int* index, ProjectModel* other, int other_index, int keep_id);
int mat_copy_from(ProjectModel* model, int index, ProjectModel* source, int source_index, int copy_id, int copy_name);
void mat_delete(ProjectModel* model, int index);
void mat_delete_list(ProjectModel* model, int n, const int* indices);
void mat_table_free(ProjectModel* model);

int mat_id_get(ProjectModel* model, int index);
void mat_id_set(ProjectModel* model, int index, int id);
void mat_next_id_set(ProjectModel* model, int value);
int mat_find_by_id(ProjectModel* model, int id);
const char16_t* mat_name_get(ProjectModel* model, int index);
const char16_t* mat_name_display(ProjectModel* model, int index);
int mat_name_set(ProjectModel* model, int index, const char16_t* text);
int mat_name_set_joined(ProjectModel* model, int index, const char16_t* folder, const char16_t* name);
int mat_find_by_name(ProjectModel* model, const char16_t* text);
int mat_find_by_raw_name(ProjectModel* model, const char16_t* text);
int mat_hidden_get(ProjectModel* model, int index);
void mat_hidden_set(ProjectModel* model, int index, int value);
// Stored names ignoring case, then the attribute values, whose references compare by what
// they name in each model; enclosing is the comparison that led here (null for none), which
// ends cycles of references.
int mat_compare(ProjectModel* model, int index, ProjectModel* other, int other_index, const EntityCompare* enclosing);

// Previews (k is 0-based).
int mat_preview_add(ProjectModel* model, int index, int size, int bytes, const uint8_t* data, int take);
int mat_preview_add_rgb(ProjectModel* model, int index, const ImageInfo* info, const void* pixels);
int mat_preview_count(ProjectModel* model, int index);
int mat_preview_size_get(ProjectModel* model, int index, int k);
const uint8_t* mat_preview_data(ProjectModel* model, int index, int k, int* bytes);
// The smallest preview of at least the wanted size, else the largest.
const uint8_t* mat_preview_best(ProjectModel* model, int index, int wanted, int* bytes);
void mat_preview_size(int* width, int* height, int* bytes);

// Appearance (outputs 0 first; the attribute read's status, -8010 missing, -8004 type).
int mat_color_get(ProjectModel* model, int index, double* r, double* g, double* b);
int mat_diffuse_get(ProjectModel* model, int index, double* out);
int mat_reflective_get(ProjectModel* model, int index, double* out);
int mat_transparent_get(ProjectModel* model, int index, double* out);
int mat_texture_multiply_get(ProjectModel* model, int index);
struct MatTextureParams {
    int32_t mapping;   // 1..3
    double size_x, size_y;
};
int mat_texture_params_get(ProjectModel* model, MatTextureParams* params, int index);
int mat_texture_asset_get(ProjectModel* model, int index);
int mat_bumpmap_asset_get(ProjectModel* model, int index);
int mat_core_hatching_get(ProjectModel* model, int index);
// Empties buffer; 1 without a texture or when its file reference is unknown, else the
// file reference's local path and 0 (or that lookup's code).
int mat_texture_path_get(ProjectModel* model, int index, char16_t* buffer, int size);
// The renderer's texture of the material's picture, 0 when there is none yet.
unsigned mat_texture_load(ProjectModel* model, int index);
int mat_link_a_get(ProjectModel* model, int index);
int mat_link_b_get(ProjectModel* model, int index);
int mat_texture_asset_set(ProjectModel* model, int index, int fileref_id);
int mat_bumpmap_asset_set(ProjectModel* model, int index, int fileref_id);
int mat_core_hatching_set(ProjectModel* model, int index, int hatch_id);
// Stores the angle clamped to 0..89 degrees.
int mat_bumpmap_angle_set(ProjectModel* model, int index, double degrees);

AttrStore* mat_attr_store(ProjectModel* model);
int mat_attr_append_double(ProjectModel* model, int index, int32_t key, int row, double value, int code);
int mat_attr_set_ref(ProjectModel* model, int index, int32_t key, int row, int64_t kind, int64_t id, int64_t third);
int mat_attr_get_double(ProjectModel* model, int index, int32_t key, double* out);
int mat_attr_get_double_at(ProjectModel* model, int index, int32_t key, int k, double* out);
int mat_attr_get_ref_at(ProjectModel* model, int index, int32_t key, int k, int64_t* out);
int mat_attr_get_int(ProjectModel* model, int index, int32_t key, int64_t* out);
int mat_attr_set_double(ProjectModel* model, int index, int32_t key, double value);
int mat_attr_set_int(ProjectModel* model, int index, int32_t key, int64_t value);
void mat_attr_delete(ProjectModel* model, int index, int32_t key);

// Renderer bookkeeping: bit 1 uniform buffer current, 2 references checked, 4 texture handed over.
int mat_dirty_get(ProjectModel* model, int index);
void mat_dirty_set(ProjectModel* model, int index, int bits);
void mat_dirty_clear(ProjectModel* model, int index, int bits);
int mat_table_dirty_get(ProjectModel* model);
void mat_table_dirty_set(ProjectModel* model, int bits);
void mat_table_dirty_clear(ProjectModel* model, int bits);
uint32_t mat_gpu_buffer_get(ProjectModel* model, int index);
void mat_gpu_buffer_set(ProjectModel* model, int index, uint32_t handle);
// Queues a handle for deletion; the queue grows so that no handle is lost. 0 or -8001.
int mat_gpu_buffer_release(ProjectModel* model, uint32_t handle);
int mat_gpu_slots_grow(ProjectModel* model);
void mat_gpu_released_take(ProjectModel* model, int* count, const uint32_t** handles);
// Deletes the GL buffers of the release queue (appearance/gpuhooks.h) and empties it.
void ogl2_material_buffers_free(ProjectModel* model);

// The materials without colour: 1-based indices in table order (mem_heap_free).
int mat_unresolved_list(ProjectModel* model, int* n, int** indices);
int mat_unresolved_check(ProjectModel* model);
// Project-file blocks of the materials and their previews.
int mat_project_blocks_read(FILE* stream, ProjectModel* model, struct ProjFileReader* reader);
int mat_thumb_blocks_read(ProjectModel* model, FILE* stream, struct ProjFileReader* reader);

// Libraries and resolution.
// ".mat" (legacy) or ".ommat" (XML) by extension into the model: 0 or a negative code
// (-8006 cannot open, -8008 any other extension).
int mat_library_read(ProjectModel* model, const char16_t* path);
// The same, then the file name in the second folder when the first cannot be opened;
// event 27000 with the path on failure.
int mat_library_load(ProjectModel* model, const char16_t* path, const char16_t* second_folder);
int mat_legacy_read(ProjectModel* model, const char16_t* path);
// An ".ommat" library: 0 or 1, XML_E_FILE_NOT_FOUND when the file cannot be opened
// (never -8006), or the reader's failure.
int mat_xml_open(ProjectModel* model, const char16_t* path);
// Loads the definitions of the unresolved materials from their libraries, one reading
// per library: 1.
int mat_resolve_unresolved(ProjectModel* model);
int mat_resolve_list(ProjectModel* model, int n, const int* indices);
int mat_library_resolve(ProjectModel* model, int n, const int* indices);
// 1 when some listed material is not in the library, else 0; a negative status.
int mat_merge_lists(ProjectModel* model, ProjectModel* library, int n, const int* indices);
int mat_merge_definitions(ProjectModel* model, ProjectModel* library, int n, const int* indices,
                          const int* library_indices);
// A new material with a new id and the name, resolved from its library: 0 or a status
// (index 0 for an empty name).
int mat_add_named(ProjectModel* model, const char16_t* name, int* index);
