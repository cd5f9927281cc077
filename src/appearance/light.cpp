// Light parameters in part attributes: reading them row by row, writing them, and the
// queries over all parts.
#include "appearance/light.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "attributes/attrpart.h"
#include "attributes/attrrec.h"
#include "attributes/attrstore.h"
#include "core/list.h"
#include "core/mathvec.h"
#include "model/model.h"
#include "model/modelbox.h"

namespace {

// Light-type codes by the low four bits of the type; bit 3 marks a light with a body.
constexpr int kTypeCodes[16] = {0, 2, 3, 0, 1, 6, 8, 9, 7, 4, 5, 0, 0, 0, 0, 0};

// The mask brings any type, even a negative one, into 0..15, so the table index stays in range.
// Type 6 gives code 8 and type 7 gives 9, the two codes with bit 3 set; type 22 has the low bits
// of 6 and also gives 8.
int type_code(int64_t type) { return kTypeCodes[type & 15]; }

// Values of the wrong type, missing or NaN give the default.
double row_double(const AttrRecordView* view, int row, int position, double fallback)
{
    // Infinite bounds leave the range open, so no finite value is rejected for its size.
    const double inf = std::numeric_limits<double>::infinity();
    return attr_record_view_double(view, row, position, fallback, -inf, inf);
}

// Reads position 1 of the row. Both callers pass the int32 limits because they cast the result to
// int32_t.
int64_t row_int(const AttrRecordView* view, int row, int64_t fallback, int64_t min, int64_t max)
{
    return attr_record_view_int64(view, row, 1, fallback, min, max);
}

bool part_valid(ProjectModel* model, int part) { return part >= 1 && part <= model_part_count(model); }

// Stops at the first failing call and returns its code, which can leave a partial record;
// scene_light_set clears that up. The position is not stored.
int write(ProjectModel* model, int part, const LightParams* p)
{
    const int32_t key = LIGHT_KEY_PARAMS;
    int rc = attr_part_attr_add_int64(model, part, key, 1, p->type);
    if (rc == 0) rc = attr_part_attr_add_double(model, part, key, 7, p->intensity);
    if (rc == 0) rc = attr_part_attr_add_int64(model, part, key, 9, p->param9);
    if (rc == 0) rc = attr_part_attr_add_double(model, part, key, 5, p->spot_outer);
    if (rc == 0) rc = attr_part_attr_add_double_tagged(model, part, key, 6, p->spot_inner);
    // The three components go into the same row in order, and scene_light_get reads them back as
    // positions 1 to 3.
    for (int c = 0; c < 3 && rc == 0; ++c) rc = attr_part_attr_add_double(model, part, key, 3, p->color[c]);
    if (rc == 0) rc = attr_part_attr_add_double(model, part, key, 10, p->param10);
    if (rc == 0)
        rc = attr_part_attr_add_vec3(model, part, key, 4, p->direction[0], p->direction[1], p->direction[2]);
    // The switch has a key of its own, so it can change later without rewriting the parameter
    // record.
    if (rc == 0) rc = scene_light_on_set(model, part, p->on);
    return rc;
}

}  // namespace

int scene_light_type_get(ProjectModel* model, int part)
{
    int64_t type = 0;
    if (attr_part_attr_get_int64(model, part, LIGHT_KEY_PARAMS, &type) != 0) return 0;
    // A stored value that does not fit int32 counts as type 0, no light, instead of being cut to
    // some other type.
    return type >= INT32_MIN && type <= INT32_MAX ? int(type) : 0;
}

int scene_light_on_get(ProjectModel* model, int part)
{
    int64_t on = 0;
    const int rc = attr_part_attr_get_int64(model, part, LIGHT_KEY_ON, &on);
    // -8010 is the status of a missing attribute: a light without a switch is on. Other failures
    // fall through and read as off.
    if (rc == -8010) return 1;
    return rc == 0 && on != 0 ? 1 : 0;
}

int scene_light_get(ProjectModel* model, int part, LightParams* p)
{
    // Clearing first gives callers that ignore the return code zeros after a failed read.
    std::memset(p, 0, sizeof *p);
    AttrRecordView view{};
    if (int rc = attr_part_attr_record_view(model, part, LIGHT_KEY_PARAMS, &view); rc < 0) return rc;
    const AttrRecordView* v = &view;
    p->type = int32_t(row_int(v, 1, 0, INT32_MIN, INT32_MAX));
    // The defaults below apply to lights alone; for type 0 the rest of the record stays zero.
    if (p->type != 0) {
        for (int c = 0; c < 3; ++c) p->color[c] = row_double(v, 3, c + 1, 1.0);
        p->param10 = row_double(v, 10, 1, 0.0);
        static const double down[3] = {0, 0, -1};
        // Each component falls back on its own, so a row holding just x = 1 reads as (1, 0, -1).
        for (int c = 0; c < 3; ++c) p->direction[c] = row_double(v, 4, c + 1, down[c]);
        p->spot_outer = row_double(v, 5, 1, 30.0);
        p->spot_inner = row_double(v, 6, 1, 10.0);
        p->intensity = row_double(v, 7, 1, 1000.0);
        p->on = scene_light_on_get(model, part);
        p->param9 = int32_t(row_int(v, 9, 1, INT32_MIN, INT32_MAX));
    }
    // Reached for type 0 as well, so a view that was opened is released on both paths.
    attr_record_view_free(&view);
    return 0;
}

int scene_light_set(ProjectModel* model, int part, const LightParams* params)
{
    // The old record goes first because write adds its rows one by one. The switch needs no
    // removal here, since write sets it as its last step.
    attr_part_attr_remove(model, part, LIGHT_KEY_PARAMS);
    const int rc = write(model, part, params);
    if (rc != 0) {
        attr_part_attr_remove(model, part, LIGHT_KEY_PARAMS);
        // An earlier switch value may still be there when write fails before reaching it.
        attr_part_attr_remove(model, part, LIGHT_KEY_ON);
    }
    return rc;
}

int scene_light_on_set(ProjectModel* model, int part, int on)
{
    return attr_part_attr_set_int64(model, part, LIGHT_KEY_ON, on != 0 ? 1 : 0);
}

void scene_light_on_set_checked(ProjectModel* model, int part, int on)
{
    if (part_valid(model, part)) scene_light_on_set(model, part, on);
}

// Does not ask whether the part is a light: a valid part without the switch attribute gives 1, a
// number out of range 0.
int scene_light_is_on(ProjectModel* model, int part)
{
    return part_valid(model, part) ? scene_light_on_get(model, part) : 0;
}

// The result is exactly 0 or 1, which lets scene_light_count add it up.
int scene_light_is_light(ProjectModel* model, int part) { return scene_light_type_get(model, part) != 0; }

int scene_light_has_body(ProjectModel* model, int part)
{
    return (type_code(scene_light_type_get(model, part)) & 8) != 0;
}

int scene_light_is_marker(ProjectModel* model, int part)
{
    const int type = scene_light_type_get(model, part);
    // The full type decides whether there is a light, the low bits whether it has a body: type 16
    // has code 0 but still is a marker.
    return type != 0 && (type_code(type) & 8) == 0;
}

int scene_light_count(ProjectModel* model)
{
    int n = 0;
    for (int p = 1; p <= model_part_count(model); ++p) n += scene_light_is_light(model, p);
    return n;
}

int scene_light_marker_count(ProjectModel* model)
{
    int n = 0;
    for (int p = 1; p <= model_part_count(model); ++p) n += scene_light_is_marker(model, p);
    return n;
}

// Lights with a body stay in this count. Ten parts with two point lights and one light body give
// 8.
int scene_parts_non_light_count(ProjectModel* model) { return model_part_count(model) - scene_light_marker_count(model); }

// Appends in ascending part order without emptying the list first; after a failed append the
// earlier entries remain.
int scene_light_list(ProjectModel* model, IntList* list)
{
    for (int p = 1; p <= model_part_count(model); ++p)
        if (scene_light_is_light(model, p))
            if (int rc = list_int_append(p, list); rc < 0) return rc;
    return 0;
}

// Returns 0 on each path, so the result does not tell a light at the origin from a part that is no
// light.
int scene_light_position_get(ProjectModel* model, int part, double* x, double* y, double* z)
{
    *x = *y = *z = 0;
    if (!part_valid(model, part) || !scene_light_is_light(model, part)) return 0;
    Point3 c{};
    model_part_box_of(model, part, &c);
    *x = std::isfinite(c.x) ? c.x : 0;
    *y = std::isfinite(c.y) ? c.y : 0;
    *z = std::isfinite(c.z) ? c.z : 0;
    return 0;
}

// An invalid part or one that is no light gives (0, 0, 0), while a light without a direction row
// gives (0, 0, -1).
void scene_light_direction_get(ProjectModel* model, int part, double* x, double* y, double* z)
{
    LightParams p{};
    if (part_valid(model, part)) scene_light_get(model, part, &p);
    *x = p.direction[0], *y = p.direction[1], *z = p.direction[2];
}

// A light without the row gives the default 30, a part that is no light 0.
double scene_light_spot_outer_get(ProjectModel* model, int part)
{
    LightParams p{};
    if (part_valid(model, part)) scene_light_get(model, part, &p);
    return p.spot_outer;
}

double scene_light_spot_inner_get(ProjectModel* model, int part)
{
    LightParams p{};
    if (part_valid(model, part)) scene_light_get(model, part, &p);
    return p.spot_inner;
}
