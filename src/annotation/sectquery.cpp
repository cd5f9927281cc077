// Queries between sections, parts and ids, and moving a section's title.
#include "annotation/secttab.h"

#include "annotation/sectbox.h"

#include "appearance/layer.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "core/strnum.h"
#include "model/model.h"
#include "model/parttab.h"

#include <cstdint>

int sect_of_part_role(ProjectModel* model, int part, int* role)
{
    const int i = sect_of_part(model, part);
    // The role is 1 for a part of kind 11 and -2 for other parts. Without a section it stays
    // unwritten.
    if (i > 0) *role = model_part_kind(model, part) == 11 ? 1 : -2;
    return i;
}

int sect_find_by_id_text(ProjectModel* model, const char16_t* text)
{
    if (!text) return 0;
    // The negated range test below also turns away NaN, since its comparisons fail.
    const double v = str_to_double(text);
    // Out of the int range no id can match; the cast would be undefined.
    if (!(v > double(INT32_MIN) - 1 && v < double(INT32_MAX) + 1)) return 0;
    // The cast drops decimals, so 12.7 looks for id 12. The first match wins.
    const int id = int(v);
    for (int i = 1; i <= sect_count_get(model); ++i)
        if (sect_id_get(model, i) == id) return i;
    return 0;
}

int sect_max_id(ProjectModel* model)
{
    // Ids compare as unsigned, so a negative id outranks every positive one. No sections give 0.
    uint32_t best = 0;
    for (int i = 1; i <= sect_count_get(model); ++i)
        if (uint32_t(sect_id_get(model, i)) > best) best = uint32_t(sect_id_get(model, i));
    return int(best);
}

int sect_body_on_visible_layer(ProjectModel* model, int i, int sheet, int entity)
{
    IntList parts{};
    // If this fails the list is empty and the answer is 0.
    sect_parts_get(model, i, &parts);
    int found = 0;
    for (int k = 1; !found && k <= parts.count; ++k)
        found = layer_visible_get(model, attr_part_layer_get(model, parts.items[k]), sheet, entity) != 0;
    list_int_free(&parts);
    return found;
}

void sect_title_move(ProjectModel* model, int i, double dx, double dy, double dz)
{
    AssocSection* s = sect_get(model, i);
    if (!s) return;
    int u, v, n;
    math_plane_axes(s->view_kind, &u, &v, &n);
    Vec3OneBased p = {0, 0, 0, 0};
    p[u] = s->title_pos[0], p[v] = s->title_pos[1];
    // The shift is added in space, but only the two in-plane elements are stored back, so movement
    // along the view normal is lost.
    p[1] += dx, p[2] += dy, p[3] += dz;
    s->title_pos[0] = p[u], s->title_pos[1] = p[v];
}

void sect_move_by(ProjectModel* model, int id, const double* v)
{
    // Id 0 means no section.
    if (id == 0) return;
    sect_title_move(model, sect_find_by_id(model, id), v[0], v[1], v[2]);
}
