#include "model/modelhelp.h"

#include "model/options.h"
#include "attributes/attrpart.h"
#include "attributes/attrstore.h"
#include "core/list.h"
#include "core/matrix.h"
#include "core/path.h"
#include "core/seqcount.h"
#include "core/seqtree.h"
#include "core/str.h"
#include "geometry/localframe.h"
#include "model/attrdlghook.h"
#include "model/header.h"
#include "model/model.h"
#include "model/viewhook.h"

#include <algorithm>
#include <cmath>

namespace {

enum : int { kRolePosition = 2, kRoleDirection = 3 };

// Calls fn(x, y, z values, role) for every triple of the entity whose role is in roles.
template <class Fn>
void visit_triples(AttrStore* store, int index, bool directions, Fn fn)
{
    int32_t start = 0, n = 0;
    if (!store || index < 1 || index > store->index.count || seqtree_cnt_get(&store->index, index - 1, &start, &n) < 0)
        return;
    for (int32_t k = 0; k + 2 < n; ++k) {
        auto* v = static_cast<AttrValue*>(seqtree_at(&store->values, start + k, sizeof(AttrValue)));
        auto* w = static_cast<AttrValue*>(seqtree_at(&store->values, start + k + 1, sizeof(AttrValue)));
        auto* u = static_cast<AttrValue*>(seqtree_at(&store->values, start + k + 2, sizeof(AttrValue)));
        const uint32_t word = v->type_word & 0xFFFFu;
        const int role = int(word >> 8);
        if ((word & 0xFFu) != ATTR_DOUBLE || !(role == kRolePosition || (directions && role == kRoleDirection))) continue;
        if (w->key != v->key || u->key != v->key || (w->type_word & 0xFFFFu) != word || (u->type_word & 0xFFFFu) != word)
            continue;
        fn(v, w, u, role);
        k += 2;
    }
}

}  // namespace

void model_attr_points_shift(ProjectModel* model, int kind, int index, const double* d)
{
    visit_triples(attrstore_of_kind(model, kind), index, false, [&](AttrValue* x, AttrValue* y, AttrValue* z, int) {
        x->payload.number += d[0];
        y->payload.number += d[1];
        z->payload.number += d[2];
    });
}

void model_attr_points_transform(ProjectModel* model, AttrStore* store, int index, const Point3* pivot, const double* m,
                                 int in_local)
{
    visit_triples(store, index, true, [&](AttrValue* x, AttrValue* y, AttrValue* z, int role) {
        const int position = role == kRolePosition;
        double v[3] = {x->payload.number, y->payload.number, z->payload.number};
        if (in_local) scene_world_to_local(model, v, v, position);
        Point3 p{v[0], v[1], v[2]};
        if (position) p = Point3{p.x - pivot->x, p.y - pivot->y, p.z - pivot->z};
        Point3 r{};
        math_mat3_apply_point(&r, m, &p);
        if (position) r = Point3{r.x + pivot->x, r.y + pivot->y, r.z + pivot->z};
        v[0] = r.x, v[1] = r.y, v[2] = r.z;
        if (in_local) scene_local_to_world(model, v, v, position);
        x->payload.number = v[0];
        y->payload.number = v[1];
        z->payload.number = v[2];
    });
}

void model_attr_points_apply(ProjectModel* model, int kind, int index, const Point3* pivot, const double* m, int in_local)
{
    if (AttrStore* store = attrstore_of_kind(model, kind)) model_attr_points_transform(model, store, index, pivot, m, in_local);
}

int64_t model_sync_revision(ProjectModel* model) { return model->header.sync_revision; }
void model_sync_revision_set(ProjectModel* model, int64_t revision) { model->header.sync_revision = revision; }
int64_t model_sync_seen_revision(ProjectModel* model) { return model->header.sync_seen_revision; }
void model_sync_seen_revision_set(ProjectModel* model, int64_t revision) { model->header.sync_seen_revision = revision; }

CloudRecord* model_cloud_record(ProjectModel* model) { return model->header.cloud; }

const char16_t* model_cloud_text(const CloudRecord* record) { return record && record->name ? record->name : u""; }

void model_sync_last_ids_set(ProjectModel* model, const int32_t* ids, int count)
{
    for (int kind = 1; kind <= 43; ++kind) model->header.sync_last_ids[kind] = kind <= count && ids ? ids[kind - 1] : 0;
}

int model_file_title(const char16_t* path, char16_t* buffer, int capacity)
{
    if (!buffer || capacity < 1) return -1;
    buffer[0] = 0;
    const char16_t* name = nullptr;
    file_name_part(path ? path : u"", &name);
    if (!name || !*name || str_len(name) >= size_t(capacity)) return -1;
    str_copy_bounded(buffer, name, size_t(capacity));
    return 0;
}

double model_unit_view_factor(ProjectModel* model) { return 250.0 / (1000.0 * model_unit_meters(model)); }

void model_ngos_attributes_edit(ProjectModel* model, const IntList* objects)
{
    if (!objects || objects->count < 1) return;
    model_attr_dialog_edit(model, objects, 17, 1);
    model_view_redraw_all(model);
}

double model_point_dist2d(const double* a, const double* b)
{
    const double dx = std::fabs(a[0] - b[0]), dy = std::fabs(a[1] - b[1]);
    const double c = std::max(dx, dy);
    if (c == 0.0) return 0.0;
    const double r = std::min(dx, dy) / c;
    return c * std::sqrt(1.0 + r * r);
}
