// Old projects' lights: the separate light list and part names that spell a light
// become light attributes of parts.
#include <cmath>

#include "model/options.h"
#include "appearance/light.h"
#include "attributes/attrcol.h"
#include "geometry/normcache.h"
#include "model/change.h"
#include "model/model.h"
#include "model/partappend.h"
#include "model/parttab.h"
#include "model/pointtab.h"

namespace {

constexpr int kLegacyLightKind = 107;
// Luminous flux of a white light of unit colour.
constexpr double kIntensityScale = 3948.98196556237;

int list_light_add(ProjectModel* model, const LightParams& record)
{
    LightParams p = record;
    const double r = std::fabs(p.color[0]), g = std::fabs(p.color[1]), b = std::fabs(p.color[2]);
    p.intensity = (0.33 * r + 0.56 * g + 0.11 * b) * kIntensityScale;
    const double largest = std::fmax(r, std::fmax(g, b));
    // A black light keeps its colour: there is no largest component to divide by.
    if (largest > 0)
        for (double& c : p.color) c /= largest;
    const int part = model_part_append_empty(model);
    if (part < 0) return part;
    model_part_kind_set(model, part, kLegacyLightKind);
    if (int rc = model_part_point_append(model, part, p.position[0], p.position[1], p.position[2], 0); rc < 0)
        return rc;
    const int rc = scene_light_set(model, part, &p);
    change_part_notify(model, part, 0, 0, 0);
    return rc;
}

// The light a part's name spells; 1 when there is none.
int named_light_add(ProjectModel* model, int part)
{
    const AttrName read = attr_part_name_get(model, part);
    const char16_t* name = read.text;
    if (!name[0]) return 1;
    const bool faces = model_part_face_count(model, part) > 0;
    LightParams p{};
    const int type = scene_light_name_parse(name, faces, &p.intensity, &p.spot_outer);
    if (type < 1 || type > 10 || type == 5) return 1;
    p.type = type;
    p.color[0] = p.color[1] = p.color[2] = 1;
    p.on = 1;
    p.param9 = 1;
    if (type != 1 && type != 3 && type != 6 && type != 9) p.direction[2] = -1;
    if (faces)
        geom_face_normal_get(model, part, model_part_first_face(model, part), &p.direction[0], &p.direction[1],
                             &p.direction[2]);
    return scene_light_set(model, part, &p);
}

}  // namespace

int scene_light_legacy_convert(ProjectModel* model, const LightList* list)
{
    if (scene_light_count(model) > 0) return 0;
    int rc = 0;
    if (list && !opt_ignore_legacy_lights_get(model))
        for (int j = 1; j <= list->count; ++j) rc = list_light_add(model, list->items[j]);
    const int parts = model_part_count(model);
    for (int part = 1; part <= parts; ++part)
        if (int r = named_light_add(model, part); r != 1) rc = r;
    return rc;
}
