// Resolving dimension references to table indexes and coordinates, and the
// visibility of what they point at.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "annotation/dimref.h"
#include "annotation/secttab.h"
#include "attributes/attrcol.h"
#include "core/mathdeg.h"
#include "geometry/annregion.h"
#include "geometry/localframe.h"
#include "geometry/planeframe.h"
#include "model/edgetab.h"
#include "model/grouptab.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/partvis.h"
#include "model/pointtab.h"
#include "model/refpoint.h"
#include "model/topo.h"

namespace {

// Point index of a reference without touching its cache (the referenced dimension's
// copy takes the result).
int point_of(ProjectModel* model, DimRef* r) { return r->kind == REF_POINT ? dim_ref_point_index(model, r) : 0; }

}  // namespace

// A cached number goes stale when parts are renumbered: with 3 cached and the part now at 4, the
// id at 3 no longer matches, the search finds 4 and 4 is cached. A failed search leaves the old
// cache, which does no harm because it is checked again on each call. The range test has to come
// before the id is read at the cached number.
int dim_ref_part_index(ProjectModel* model, DimRef* r)
{
    if (r->owner_id == 0) return 0;
    const int c = r->cached_owner;
    if (c > 0 && c <= model_part_count(model) && attr_part_pid_get(model, c) == r->owner_id) return c;
    const int p = attr_part_index_of_pid(model, r->owner_id);
    if (p > 0) r->cached_owner = p;
    return p > 0 ? p : 0;
}

// Point numbers here count over the whole model, so a valid cache answers without resolving the
// part at all.
int dim_ref_point_index(ProjectModel* model, DimRef* r)
{
    if (r->kind != REF_POINT || r->id == 0) return 0;
    const int c = r->cached_index;
    if (c > 0 && c <= model_point_count(model) && model_point_id(model, 0, c) == r->id) return c;
    // The owner only narrows the search. If it is unknown or gone, the id is looked up in the
    // whole model and the part found along the way is dropped, so owner_id stays as it was.
    const int part = dim_ref_part_index(model, r);
    int i = 0;
    if (part > 0) {
        i = model_point_index_of_id(model, part, r->id);
    } else {
        int found_part = 0;
        i = model_point_from_id(model, r->id, &found_part);
    }
    if (i > 0) r->cached_index = i;
    return i > 0 ? i : 0;
}

// Both references come by value, so the caches updated while resolving are those of the copies and
// the caller's records stay unchanged.
int dim_refs_joining_edge(ProjectModel* model, DimRef a, DimRef b)
{
    const int pa = dim_ref_part_index(model, &a), pb = dim_ref_part_index(model, &b);
    const int ia = dim_ref_point_index(model, &a), ib = dim_ref_point_index(model, &b);
    if (pa == 0 || pa != pb || ia == 0 || ib == 0) return 0;
    int first = 0, last = 0;
    model_part_edge_range(model, pa, &first, &last);
    // A negative search result becomes 0, the value that means no edge.
    return std::max(model_edge_find_by_points(model, ia, ib, first, last), 0);
}

// Edge numbers count within a part, so the part is resolved first; without it neither the cached
// number nor the id can be looked up.
int dim_ref_edge_index(ProjectModel* model, DimRef* r)
{
    if (r->kind != REF_EDGE || r->id == 0) return 0;
    const int part = dim_ref_part_index(model, r);
    if (part == 0) return 0;
    const int c = r->cached_index;
    if (c > 0 && model_edge_id(model, part, c) == r->id) return c;
    const int e = model_edge_index_of_id(model, part, r->id);
    if (e > 0) r->cached_index = e;
    return e > 0 ? e : 0;
}

// The caller passes the part it has already resolved, normally from dim_ref_part_index; 0 gives 0.
int dim_ref_part_point_number(ProjectModel* model, DimRef* r, int part)
{
    if (r->kind != REF_PART_POINT || part <= 0 || r->id == 0) return 0;
    const int c = r->cached_index;
    if (c > 0 && model_part_refpoint_id(model, part, c) == r->id) return c;
    int p = 0, col = 0;
    model_part_refpoint_from_id(model, r->id, &p, &col);
    // The id is searched in the whole model, so a hit in another part is refused: its column
    // number would name a different point in this part.
    if (p != part || col <= 0) return 0;
    r->cached_index = col;
    return col;
}

// For group points the owner fields hold a group id and a group number instead of a part's, hence
// the test of the kind before they are read.
int dim_ref_group_index(ProjectModel* model, DimRef* r)
{
    if (r->kind != REF_GROUP_POINT || r->owner_id == 0) return 0;
    const int c = r->cached_owner;
    if (c > 0 && c <= group_count(model) && group_id_from_index(model, c) == r->owner_id) return c;
    const int g = group_index_from_id(model, r->owner_id);
    if (g > 0) r->cached_owner = g;
    return g > 0 ? g : 0;
}

int dim_ref_group_point_number(ProjectModel* model, DimRef* r, int group)
{
    if (r->kind != REF_GROUP_POINT || group <= 0 || r->id == 0) return 0;
    const int c = r->cached_index;
    if (c > 0 && group_refpoint_id(model, group, c) == r->id) return c;
    int g = 0, col = 0;
    group_refpoint_from_id(model, r->id, &g, &col);
    if (g != group || col <= 0) return 0;
    r->cached_index = col;
    return col;
}

// The reference is const and its cache is not consulted, so each call searches by id within the
// given sheet.
int dim_ref_dim_index(ProjectModel* model, const DimRef* r, int sheet)
{
    if (r->kind != REF_DIM || r->id == 0) return 0;
    return dim_index_of_id(model, uint32_t(r->id), sheet);
}

// Clearing first gives the fields not set here, such as the section, a defined state. The numbers
// passed in become the cache, so the first resolve needs no search as long as they still match the
// ids.
static DimRef made(int kind, int id, int owner_id, int index, int owner)
{
    DimRef r;
    dim_ref_clear(&r);
    r.kind = kind, r.id = id, r.owner_id = owner_id;
    r.cached_index = index, r.cached_owner = owner;
    return r;
}

// The section whose cut body holds the part, for parts with a section role; else 0.
static int section_of_body(ProjectModel* model, int part)
{
    // The lookup demands a place for the role, but only the section number is used.
    int role = 0;
    return sect_part_kind_get(model, part) != 0 ? sect_of_part_role(model, part, &role) : 0;
}

DimRef dim_ref_make_part_point(ProjectModel* model, int part, int refpoint)
{
    DimRef r = made(REF_PART_POINT, model_part_refpoint_id(model, part, refpoint), attr_part_pid_get(model, part),
                    refpoint, part);
    dim_ref_section_set(&r, section_of_body(model, part));
    return r;
}

DimRef dim_ref_make_group_point(ProjectModel* model, int group, int refpoint)
{
    return made(REF_GROUP_POINT, group_refpoint_id(model, group, refpoint), group_id_from_index(model, group),
                refpoint, group);
}

DimRef dim_ref_make_edge(ProjectModel* model, int part, int edge)
{
    DimRef r = made(REF_EDGE, model_edge_id_ensure(model, part, edge), attr_part_pid_get(model, part), edge, part);
    dim_ref_section_set(&r, section_of_body(model, part));
    return r;
}

DimRef dim_ref_make_dimension(ProjectModel* model, int dim, int sheet)
{
    // Owner and cache stay 0, since a dimension is found by id and sheet alone.
    DimRef r = made(REF_DIM, 0, 0, 0, 0);
    r.id = dim_id_ensure(model, dim, sheet);
    // Through the referenced dimension's first reference: its part's section, if any.
    DimRef* first = dim_ref_of(model, dim, 0, sheet);
    if (first && first->kind != 0) dim_ref_section_set(&r, section_of_body(model, dim_ref_part_index(model, first)));
    return r;
}

// The coordinates are zeroed before anything can fail, which is what gives the caller zeros with
// -1. Resolving may also update the caches in r.
int dim_ref_coords(ProjectModel* model, DimRef* r, int sheet, double* x, double* y, double* z)
{
    *x = *y = *z = 0;
    switch (r->kind) {
    case REF_POINT: {
        const int i = dim_ref_point_index(model, r);
        if (i == 0) return -1;
        model_point_coords(model, 0, i, x, y, z);
        return 0;
    }
    case REF_PART_POINT: {
        const int part = dim_ref_part_index(model, r);
        // A part that was not found is passed on as 0, which yields number 0, so both can be
        // tested together afterwards.
        const int k = dim_ref_part_point_number(model, r, part);
        if (part == 0 || k == 0) return -1;
        return model_part_refpoint_coords(model, part, k, x, y, z) < 0 ? -1 : 0;
    }
    case REF_GROUP_POINT: {
        const int g = dim_ref_group_index(model, r);
        const int k = dim_ref_group_point_number(model, r, g);
        if (g == 0 || k == 0) return -1;
        return group_refpoint_coords(model, g, k, x, y, z) < 0 ? -1 : 0;
    }
    case REF_EDGE: {
        const int part = dim_ref_part_index(model, r);
        const int e = dim_ref_edge_index(model, r);
        if (part == 0 || e == 0) return -1;
        int p1 = 0, p2 = 0;
        model_edge_points(model, part, e, &p1, &p2);
        double a[3], b[3];
        // The edge is numbered within its part, but its end points are read with model-wide
        // numbers, without their sign. Ends at (0,0,0) and (4,2,0) give the midpoint (2,1,0).
        model_point_coords(model, 0, std::abs(p1), &a[0], &a[1], &a[2]);
        model_point_coords(model, 0, std::abs(p2), &b[0], &b[1], &b[2]);
        *x = (a[0] + b[0]) / 2, *y = (a[1] + b[1]) / 2, *z = (a[2] + b[2]) / 2;
        return 0;
    }
    case REF_DIM: {
        const int d = dim_ref_dim_index(model, r, sheet);
        const DimRecord* target = d > 0 ? dim_record_get(model, sheet, d) : nullptr;
        if (!target) return -1;
        // The record is const, and resolving writes to the cache of a reference, so the three
        // references are copied and the caches in the table stay untouched.
        DimRef refs[3];
        std::memcpy(refs, target->refs, sizeof refs);
        double p[3][3] = {};
        for (int j = 0; j < 3; ++j) {
            const int i = point_of(model, &refs[j]);
            if (i > 0) model_point_coords(model, 0, i, &p[j][0], &p[j][1], &p[j][2]);
        }
        double radius = 0;
        // Only the centre is wanted; radius and frame are filled because the call asks for them.
        PlaneFrame frame{};
        geom_circle_3pts(p[0], p[1], p[2], &radius, x, y, z, &frame);
        return 0;
    }
    // The zeros stored at the start already are the origin, so only the axis id 1..3 has to be
    // checked.
    case REF_AXIS: return r->id >= 1 && r->id <= 3 ? 0 : -1;
    default: return -1;
    }
}

int dim_ref_coords_local(ProjectModel* model, DimRef* r, int sheet, Point3* out)
{
    double p[3];
    const int rc = dim_ref_coords(model, r, sheet, &p[0], &p[1], &p[2]);
    // Only a resolved position is converted; on failure the zeros go out unchanged, not shifted by
    // the origin.
    if (rc == 0) scene_world_to_local(model, p, p, 1);
    *out = Point3{p[0], p[1], p[2]};
    return rc;
}

// Follows dimension references until something with a part or group is reached. If dimension 5
// refers first to dimension 2, and that to a point of part 3, the answer is the visibility of part
// 3.
int dim_ref_visible(ProjectModel* model, const DimRef* ref, int sheet, int follow, int view_kind, int entity,
                    int flag, unsigned char* out)
{
    DimRef r = *ref;
    int view_sheet = sheet;
    // A chain of dimension references cannot be longer than the table.
    for (int guard = dim_count_get(model) + 2; guard > 0; --guard) {
        switch (r.kind) {
        case REF_POINT:
        case REF_PART_POINT:
        case REF_EDGE: {
            const int part = dim_ref_part_index(model, &r);
            return part == 0 ? 1 : partvis_part_is_visible(model, part, view_kind, sheet, entity, flag, out);
        }
        case REF_GROUP_POINT: {
            const int g = dim_ref_group_index(model, &r);
            return g == 0 ? -1 : partvis_group_is_visible(model, g, view_kind, sheet, entity, flag, out);
        }
        case REF_DIM: {
            // Once set to 0 it stays 0 for the rest of the chain, but it only selects the table in
            // which dimensions are looked up; the visibility test still gets the caller's sheet.
            if (!follow) view_sheet = 0;
            const int d = dim_ref_dim_index(model, &r, view_sheet);
            const DimRecord* target = d > 0 ? dim_record_get(model, view_sheet, d) : nullptr;
            if (!target || target->refs[0].kind == 0) return -1;
            // Copied by value, so the next round resolves on the copy and the table keeps its
            // caches.
            r = target->refs[0];
            break;
        }
        default: return 1;
        }
    }
    // Reached only when the steps run out, as when dimensions refer to each other in a circle.
    return -1;
}

// Copies the current links of the point into the reference. If the point can no longer be found,
// the link data stored before is kept.
void dim_ref_link_refresh(ProjectModel* model, DimRef* r)
{
    if (r->kind != REF_POINT) return;
    const int i = dim_ref_point_index(model, r);
    if (i <= 0) return;
    PointLinks links{};
    model_point_links_get(model, 0, i, &links);
    dim_ref_link_copy_in(r, &links);
}
