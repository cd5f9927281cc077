// Lights carried by parts: attribute 3000000 holds the light's parameters row by row,
// attribute 3000001 switches it on or off. Older projects' light lists and part names
// that spell a light are turned into such attributes after loading.
#pragma once
#include <cstdint>

struct IntList;
struct ProjectModel;

enum : int32_t {
    LIGHT_KEY_PARAMS = 3000000,
    LIGHT_KEY_ON = 3000001,
};

struct LightParams {
    int32_t type;          // 0 = not a light
    double position[3];    // only used by the old light list
    double color[3];
    double param10;
    double direction[3];
    double spot_outer;     // spot angle 1, degrees
    double spot_inner;     // spot angle 2, degrees
    double intensity;
    int32_t on;
    int32_t param9;
};

// Zeroes params; 0 with a zero record for a part that is no light.
int scene_light_get(ProjectModel* model, int part, LightParams* params);
int scene_light_type_get(ProjectModel* model, int part);
// 1 when the switch attribute is absent, 0 when it cannot be read.
int scene_light_on_get(ProjectModel* model, int part);
// Replaces the part's light attributes; after a failure the part has neither.
int scene_light_set(ProjectModel* model, int part, const LightParams* params);
int scene_light_on_set(ProjectModel* model, int part, int on);
void scene_light_on_set_checked(ProjectModel* model, int part, int on);
int scene_light_is_on(ProjectModel* model, int part);
int scene_light_is_light(ProjectModel* model, int part);
// The part's own geometry emits the light (types 6 and 7 by their low four bits).
int scene_light_has_body(ProjectModel* model, int part);
// A light drawn as a symbol: every light without a body.
int scene_light_is_marker(ProjectModel* model, int part);
int scene_light_count(ProjectModel* model);
int scene_light_marker_count(ProjectModel* model);
// The parts that are not drawn as light symbols (object selection counts these).
int scene_parts_non_light_count(ProjectModel* model);
int scene_light_list(ProjectModel* model, IntList* list);
// Centre of the part's points for a light part (non-finite components 0), else 0.
int scene_light_position_get(ProjectModel* model, int part, double* x, double* y, double* z);
void scene_light_direction_get(ProjectModel* model, int part, double* x, double* y, double* z);
double scene_light_spot_outer_get(ProjectModel* model, int part);
double scene_light_spot_inner_get(ProjectModel* model, int part);

// An old project's light list (records 1..count of items; slot 0 unused).
struct LightList {
    int32_t count;
    int32_t last;
    LightParams* items;
};
// Turns the old list into light parts and light-named parts into lights, unless the
// project already has a light part.
int scene_light_legacy_convert(ProjectModel* model, const LightList* list);
// The light type a part name spells (3 point, 4 spot, 6 light body), 0 for none.
int scene_light_name_parse(const char16_t* name, int has_faces, double* intensity, double* spot_angle);
