// Material appearance values in the table's attribute store (entity = material index).
#include "appearance/mat.h"

#include "appearance/gpuhooks.h"
#include "model/change.h"
#include "model/fileref.h"
#include "model/model.h"

namespace {

// Reads and writes material values as typed entries in the attribute store, where the entity is
// the 1-based material index and several values can share one key. Positional reads go through
// typed_at, which checks index, position and type; the colour, coefficient and reference getters
// build on it. A reference is held as a kind followed by an id, and a texture path is reached by
// resolving that id to a file reference. Setting a double or an integer notifies the model on
// success, while appending, adding a reference and deleting send no notice from here.
AttrStore* store(ProjectModel* model) { return &model->appearance.materials.attrs; }

// A reference attribute: element 1 the kind, element 2 the id; 0 for another kind.
int ref_get(ProjectModel* model, int index, int32_t key, int64_t kind)
{
    int64_t k = 0, id = 0;
    if (mat_attr_get_ref_at(model, index, key, 1, &k) != 0 || k != kind) return 0;
    if (mat_attr_get_ref_at(model, index, key, 2, &id) != 0) return 0;
    // Ids are stored in 64 bits but handed out as int, so anything outside 1 to 2147483647 reads
    // as 0, the same answer as having no reference.
    return id > 0 && id <= 0x7fffffff ? int(id) : 0;
}

// The old reference goes first because storing one adds values under the key: ref_get reads
// elements 1 and 2, so a leftover pair would keep hiding the new one. An id of 0 stops after the
// removal, which clears the reference.
int ref_set(ProjectModel* model, int index, int32_t key, int64_t kind, int id)
{
    mat_attr_delete(model, index, key);
    if (id == 0) return 0;
    return mat_attr_set_ref(model, index, key, 0, kind, id, 0);
}

// Zeroes the result before reading, so a caller that ignores the return code still sees 0 for a
// missing value.
int first_double(ProjectModel* model, int index, int32_t key, double* out)
{
    *out = 0;
    return mat_attr_get_double_at(model, index, key, 1, out);
}

// The n-th value with the key, of the value type asked for.
int typed_at(ProjectModel* model, int index, int32_t key, int n, uint32_t type, AttrValue** v)
{
    // A bad material index gives -8002, a failed lookup passes on its own negative code, and a
    // value of another type gives -8004. Use *v only after a 0.
    if (index < 1 || index > mat_count(model)) return -8002;
    const int rc = attrstore_value_find(store(model), index, key, n, v);
    if (rc < 0) return rc;
    return attr_value_type((*v)->type_word) == type ? 0 : -8004;
}

}  // namespace

AttrStore* mat_attr_store(ProjectModel* model) { return store(model); }

// Adds a value beside those already under the key. Three appends with the colour key therefore
// become elements 1, 2 and 3, which mat_color_get reads as r, g and b.
int mat_attr_append_double(ProjectModel* model, int index, int32_t key, int row, double value, int code)
{
    return attrstore_add_double(store(model), index, key, row, value, code);
}

int mat_attr_set_ref(ProjectModel* model, int index, int32_t key, int row, int64_t kind, int64_t id, int64_t third)
{
    return attrstore_add_ref(store(model), index, key, row, kind, id, third);
}

int mat_attr_get_double(ProjectModel* model, int index, int32_t key, double* out)
{
    return attrstore_get_double(store(model), index, key, out);
}

// Accepts only values of type 2. On failure *out keeps what the caller put there, so callers set
// their default beforehand.
int mat_attr_get_double_at(ProjectModel* model, int index, int32_t key, int k, double* out)
{
    AttrValue* v;
    const int rc = typed_at(model, index, key, k, 2, &v);
    if (rc == 0) *out = v->payload.number;
    return rc;
}

int mat_attr_get_ref_at(ProjectModel* model, int index, int32_t key, int k, int64_t* out)
{
    AttrValue* v;
    const int rc = typed_at(model, index, key, k, 3, &v);
    if (rc == 0) *out = v->payload.integer;
    return rc;
}

int mat_attr_get_int(ProjectModel* model, int index, int32_t key, int64_t* out)
{
    return attrstore_get_int64(store(model), index, key, out);
}

int mat_attr_set_double(ProjectModel* model, int index, int32_t key, double value)
{
    // The notice is sent only when the store accepted the value; a failed set leaves dependants
    // undisturbed.
    const int rc = attrstore_set_double(store(model), index, key, value, 0);
    if (rc == 0) change_material_notify(model, index, 0x80);
    return rc;
}

int mat_attr_set_int(ProjectModel* model, int index, int32_t key, int64_t value)
{
    const int rc = attrstore_set_int64(store(model), index, key, value);
    if (rc == 0) change_material_notify(model, index, 0x80);
    return rc;
}

void mat_attr_delete(ProjectModel* model, int index, int32_t key) { attrstore_remove_key(store(model), index, key); }

int mat_color_get(ProjectModel* model, int index, double* r, double* g, double* b)
{
    *r = *g = *b = 0;
    // Components are gathered here first, so a failure at the second or third returns black and
    // not a half-filled colour.
    double c[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k)
        if (int rc = mat_attr_get_double_at(model, index, MAT_KEY_COLOR, k + 1, &c[k]); rc < 0) return rc;
    *r = c[0];
    *g = c[1];
    *b = c[2];
    return 0;
}

int mat_diffuse_get(ProjectModel* model, int index, double* out) { return first_double(model, index, MAT_KEY_DIFFUSE, out); }
int mat_reflective_get(ProjectModel* model, int index, double* out)
{
    return first_double(model, index, MAT_KEY_REFLECTIVE, out);
}
int mat_transparent_get(ProjectModel* model, int index, double* out)
{
    return first_double(model, index, MAT_KEY_TRANSPARENT, out);
}

int mat_texture_multiply_get(ProjectModel* model, int index)
{
    int64_t v = 0;
    // Any non-zero integer counts as 1; a missing or unreadable value counts as 0.
    return mat_attr_get_int(model, index, MAT_KEY_MULTIPLY, &v) == 0 ? int(v != 0) : 0;
}

int mat_texture_params_get(ProjectModel* model, MatTextureParams* params, int index)
{
    *params = MatTextureParams{1, 0, 0};
    // The components read into c are discarded. The loop only requires that the material has three
    // colour values; otherwise the error is returned with the defaults left in params.
    double c;
    for (int k = 1; k <= 3; ++k)
        if (int rc = mat_attr_get_double_at(model, index, MAT_KEY_COLOR, k, &c); rc < 0) return rc;
    int64_t mapping = 0;
    // A mapping outside 1 to 3 is ignored without an error: a stored 2 is used, while a stored 7
    // leaves the default 1.
    if (mat_attr_get_int(model, index, MAT_KEY_MAPPING, &mapping) == 0 && mapping >= 1 && mapping <= 3)
        params->mapping = int32_t(mapping);
    if (mat_attr_get_double_at(model, index, MAT_KEY_TEXTURE_SIZE, 1, &params->size_x) < 0) params->size_x = 0;
    if (mat_attr_get_double_at(model, index, MAT_KEY_TEXTURE_SIZE, 2, &params->size_y) < 0) params->size_y = 0;
    return 0;
}

// Textures and bump maps share kind 33, whose ids mat_texture_path_get resolves as file
// references.
int mat_texture_asset_get(ProjectModel* model, int index) { return ref_get(model, index, MAT_KEY_TEXTURE, 33); }
int mat_bumpmap_asset_get(ProjectModel* model, int index) { return ref_get(model, index, MAT_KEY_BUMPMAP, 33); }
int mat_core_hatching_get(ProjectModel* model, int index) { return ref_get(model, index, MAT_KEY_CORE_HATCHING, 42); }
int mat_link_a_get(ProjectModel* model, int index) { return ref_get(model, index, MAT_KEY_LINK_A, MAT_KIND); }
int mat_link_b_get(ProjectModel* model, int index) { return ref_get(model, index, MAT_KEY_LINK_B, MAT_KIND); }

int mat_texture_path_get(ProjectModel* model, int index, char16_t* buffer, int size)
{
    // Emptied up front so that the buffer holds a terminated string even when no reference is
    // found.
    if (buffer && size > 0) buffer[0] = 0;
    const int ref = fileref_index_from_id(model, mat_texture_asset_get(model, index));
    // "No texture" is the positive code 1, so a caller testing only for negative codes would take
    // it for success.
    if (ref == 0) return 1;
    return fileref_path_get(model, buffer, size, ref);
}

unsigned mat_texture_load(ProjectModel* model, int index)
{
    char16_t path[261];
    // Both a non-zero code and an empty path end in 0, without calling the loader.
    if (mat_texture_path_get(model, index, path, 261) != 0 || path[0] == 0) return 0;
    return appearance_gpu_picture_texture_load(path);
}

int mat_texture_asset_set(ProjectModel* model, int index, int id) { return ref_set(model, index, MAT_KEY_TEXTURE, 33, id); }
int mat_bumpmap_asset_set(ProjectModel* model, int index, int id) { return ref_set(model, index, MAT_KEY_BUMPMAP, 33, id); }
int mat_core_hatching_set(ProjectModel* model, int index, int id)
{
    return ref_set(model, index, MAT_KEY_CORE_HATCHING, 42, id);
}

int mat_bumpmap_angle_set(ProjectModel* model, int index, double degrees)
{
    // Limits the angle to 0 to 89 degrees before storing: -5 becomes 0 and 120 becomes 89.
    const double clamped = degrees < 0 ? 0 : (degrees > 89 ? 89 : degrees);
    return mat_attr_set_double(model, index, MAT_KEY_BUMP_ANGLE, clamped);
}
