#include "model/refvisit.h"

#include <algorithm>
#include <vector>

#include "album/plistdef.h"
#include "album/sheetent.h"
#include "annotation/anntables.h"
#include "annotation/secttab.h"
#include "appearance/apptables.h"
#include "appearance/hatchface.h"
#include "attributes/attrcol.h"
#include "attributes/attrrec.h"
#include "attributes/partprops.h"
#include "core/listpair.h"
#include "core/membuf.h"
#include "model/entityids.h"
#include "model/facetab.h"
#include "model/grouptab.h"
#include "model/model.h"
#include "model/modelcol.h"
#include "model/partrange.h"
#include "model/pointtab.h"
#include "model/edgetab.h"
#include "model/refpoint.h"
#include "model/worldtab.h"

namespace {

// One stored value: an unset one (0) is handed over only when always is true.
int pass(ProjectModel* model, RefVisitFn fn, void* user, int kind, int value, bool always)
{
    return value != 0 || always ? fn(model, kind, value, 0, user) : value;
}

int start_of(const void* user, int kind)
{
    return user ? static_cast<const int32_t*>(user)[kind] : 0;
}

void pairs_visit(ProjectModel* model, RefVisitFn fn, void* user, IntPairList* list, bool id_first)
{
    for (int i = 1; i <= list->count; ++i) {
        int32_t& id = id_first ? list->first[i] : list->second[i];
        const int kind = id_first ? list->second[i] : list->first[i];
        if (id != 0) id = fn(model, kind, id, 0, user);
    }
}

// A stored (kind, id) link: a set id is handed over and the result stored back.
void link_visit(ProjectModel* model, EntityRef& link, RefVisitFn fn, void* user)
{
    if (link.id != 0) link.id = fn(model, link.kind, link.id, 0, user);
}

// Calls each(record) on the records of entities first .. last of a column whose set(record)
// is not 0, as model_column_each walks them: a run is scanned for a set record first, in
// a loop without a branch per record that the compiler vectorises, and passed over
// when it has none (the links of most points and edges are unset).
template <class T, class Set, class Each>
void column_each_set(SeqTree* tree, int first, int last, Set set, Each each)
{
    const int m = first < 1 || last < first ? 0 : model_column_span(first, last - first + 1, tree->count);
    if (m <= 0) return;
    struct Walk {
        Set& set;
        Each& each;
    } walk{set, each};
    auto thunk = [](void* run, int32_t count, uint64_t, void* user) {
        auto* w = static_cast<Walk*>(user);
        auto* r = static_cast<T*>(run);
        uint32_t any = 0;
        for (int32_t k = 0; k < count; ++k) any |= w->set(r[k]);
        for (int32_t k = 0; any && k < count; ++k)
            if (w->set(r[k])) w->each(r[k]);
        return 0;
    };
    seqtree_visit_range(tree, first - 1, m, sizeof(T), thunk, &walk);
}

void point_refs(ProjectModel* model, int first, int last, RefVisitFn fn, void* user)
{
    column_each_set<PointLinks>(
        &model->points.links, first, last, [](const PointLinks& l) { return uint32_t(l.link[0].id | l.link[1].id); },
        [&](PointLinks& l) {
            for (EntityRef& link : l.link) link_visit(model, link, fn, user);
        });
}

void edge_refs(ProjectModel* model, int first, int last, RefVisitFn fn, void* user)
{
    column_each_set<EntityRef>(
        &model->edges.links, first, last, [](const EntityRef& l) { return uint32_t(l.id); },
        [&](EntityRef& l) { link_visit(model, l, fn, user); });
    // Stored only when changed, as the face hatch records below.
    model_column_each<BandingValue>(&model->edges.strip_map, first, last, [&](BandingValue& strip, int) {
        if (const int32_t v = pass(model, fn, user, 41, strip.first, false); v != strip.first) strip.first = v;
    });
}

// The faces of a section part link to what they cut; an unset link goes too.
bool face_links_go(ProjectModel* model, int part)
{
    return model_face_aux_exists(model) && sect_part_kind_get(model, part) != 0;
}

void face_refs(ProjectModel* model, int first, int last, bool links, RefVisitFn fn, void* user)
{
    last = std::min(last, model->faces.count);  // the face setters refuse faces past the table
    column_each_set<int32_t>(
        &model->faces.materials, first, last, [](const int32_t& id) { return uint32_t(id); },
        [&](int32_t& id) { id = fn(model, 28, id, 0, user); });
    if (links)
        model_column_each<EntityRef>(&model->faces.links, first, last,
                                     [&](EntityRef& l, int) { l.id = fn(model, l.kind, l.id, 0, user); });
    // Stored only when changed: a column of unhatched faces is never written, so its
    // pages are never touched; one that never held a record is not even read.
    if (!model_face_hatch_any(model)) return;
    model_column_each<HatchFaceRecord>(&model->faces.hatch, first, last, [&](HatchFaceRecord& h, int) {
        for (int k = 0; k < 2; ++k)
            if (const int32_t v = pass(model, fn, user, 42, h.field[k], false); v != h.field[k]) h.field[k] = v;
    });
}

// The part properties that hold persistent ids, with the kind each one names.
struct PartIdProperty {
    int kind;
    PartIntColumn column;
    int (*set)(ProjectModel*, int, int);
};
constexpr int kPartIdProperties = 4;
const PartIdProperty part_id_properties[kPartIdProperties] = {
    {28, PART_MATERIAL_ID, attr_part_material_id_set},
    {4, PART_OWNER_PART_ID, attr_part_owner_part_id_set},
    {4, PART_SECOND_PART_ID, [](ProjectModel* m, int i, int id) { return attr_part_second_part_id_set(m, i, id, 0); }},
    {42, PART_CORE_HATCH, [](ProjectModel* m, int i, int id) { return attr_part_core_hatch_set(m, i, id, 0); }},
};

// id: the part's value of the property.
void part_id_property(ProjectModel* model, RefVisitFn fn, void* user, const PartIdProperty& p, int part, int id)
{
    if (id == 0) return;
    const int v = fn(model, p.kind, id, 0, user);
    if (v != id) p.set(model, part, v);
}

void group_refs(ProjectModel* model, int g, RefVisitFn fn, void* user)
{
    GroupTable& t = model->groups;
    const int parent = attr_columns_group_at(&t.attrs, g);
    const int v = fn(model, 6, parent, 0, user);
    if (v != parent) attr_columns_group_set(&t.attrs, t.slots, g, v);
    const int world = group_world_get(model, g);
    if (world != 0) {
        const int w = fn(model, 30, world, 0, user);
        if (w != world) group_world_set(model, g, w);
    }
    attrstore_refs_visit(model, 6, g, fn, user);
}

void ngo_refs(ProjectModel* model, int o, RefVisitFn fn, void* user)
{
    const int group = model_ngo_group_get(model, o);
    const int v = fn(model, 6, group, 0, user);
    if (v != group) model_ngo_group_set_raw(model, o, v);
    const int world = model_ngo_world_get(model, o);
    if (world != 0) {
        const int w = fn(model, 30, world, 0, user);
        if (w != world) model_ngo_world_set(model, o, w);
    }
    attrstore_refs_visit(model, 17, o, fn, user);
}

void refpoint_id(ProjectModel* model, int kind, int owner, int col, RefVisitFn fn, void* user)
{
    const int id = model_entity_id_from_owner_index(model, kind, owner, col);
    const int v = fn(model, kind, id, 0, user);
    if (v == id) return;
    if (kind == 16) model_part_refpoint_id_set(model, owner, col, v);
    else group_refpoint_id_set(model, owner, col, v);
}

void auxline_refs(ProjectModel* model, int line, RefVisitFn fn, void* user)
{
    if (line < 1 || line > model->aux.line_count) return;
    IntPairList& pairs = model->aux.lines[line].points;
    for (int i = 1; i <= pairs.count; ++i) {
        pairs.first[i] = fn(model, 31, pairs.first[i], 0, user);
        pairs.second[i] = fn(model, 31, pairs.second[i], 0, user);
    }
}

bool is_geometry(int kind) { return kind == 1 || kind == 2 || kind == 3; }

// The ids of a part's reference points at .. last, as refpoint_id visits each, from the
// entries themselves (the entry is looked up again after each call, which may move it).
void part_refpoint_ids(ProjectModel* model, int part, int at, int last, RefVisitFn fn, void* user)
{
    RefPointTable* table = model_part_refpoints(model);
    for (int c = at; c <= last; ++c) {
        RefPointEntry* e = model_refpoint_at(table, part, c);
        const int id = e ? e->id : 0;
        const int v = fn(model, 16, id, 0, user);
        if (v == id) continue;
        if ((e = model_refpoint_at(table, part, c)) != nullptr) e->id = v;
    }
}

// The child entities of an entity; those of the point, edge and face tables only when
// geometry is true (a pass over all parts visits them in runs).
void children_visit(ProjectModel* model, int kind, int index, bool geometry, RefVisitFn fn, void* user)
{
    for (const int* child = model_kind_children(kind); *child; ++child) {
        if (!geometry && is_geometry(*child)) continue;
        int first = 1, last = 0;
        if (*child == 26) last = sheet_entity_count(model, index);
        else model_entity_child_range(model, *child, index, &first, &last);
        const int from = start_of(user, *child) + 1;
        const int at = first > from ? first : from;
        if (*child == 1) point_refs(model, at, last, fn, user);
        else if (*child == 2) edge_refs(model, at, last, fn, user);
        else if (*child == 3) face_refs(model, at, last, face_links_go(model, index), fn, user);
        else if (*child == 16) part_refpoint_ids(model, index, at, last, fn, user);
        else
            for (int c = at; c <= last; ++c) model_refs_visit(model, *child, c, index, fn, user);
    }
}

// A run of one geometry table whose references are visited in one go: the ranges of
// consecutive parts that follow each other in the table are joined (faces only while
// their section links go alike), so a pass over all parts walks each column in long runs.
struct GeometryRun {
    int kind;  // 1 points, 2 edges, 3 faces
    int first = 1, last = 0;
    bool links = false;
};

void run_flush(ProjectModel* model, GeometryRun& r, RefVisitFn fn, void* user)
{
    if (r.first > r.last) return;
    if (r.kind == 1) point_refs(model, r.first, r.last, fn, user);
    else if (r.kind == 2) edge_refs(model, r.first, r.last, fn, user);
    else face_refs(model, r.first, r.last, r.links, fn, user);
    r.first = 1;
    r.last = 0;
}

// Adds a part's range as model_entity_child_range and children_visit clip it.
void run_add(ProjectModel* model, GeometryRun& r, PartRange range, bool links, RefVisitFn fn, void* user)
{
    if (range.first == 0 && range.last == 0) range.first = 1;
    const int from = start_of(user, r.kind) + 1;
    const int at = std::max(range.first, from);
    if (at > range.last) return;
    if (r.first <= r.last && at == r.last + 1 && links == r.links) {
        r.last = range.last;
        return;
    }
    run_flush(model, r, fn, user);
    r.first = at;
    r.last = range.last;
    r.links = links;
}

constexpr int kPartSlice = 4096;

// Values a .. a + m - 1 (1-based) of an int column into out; objects past the column's
// end read 0, as its getters give them.
void column_slice(const SeqTree* t, int a, int m, int32_t* out)
{
    const int held = std::clamp(t->count - (a - 1), 0, m);
    if (held > 0 && seqtree_read_range(t, a - 1, held, 4, out) < 0) std::fill(out, out + held, 0);
    std::fill(out + held, out + m, 0);
}

// The part's own references, as model_part_refs_visit visits them, with the group and
// world ids and the values of its id properties (ids[k] of part_id_properties[k]) read
// before; attrs is false when the part stores no attribute values.
void part_refs(ProjectModel* model, int part, int group, int world, const int32_t* ids, bool attrs, RefVisitFn fn,
               void* user)
{
    if (group != 0) {
        const int v = fn(model, 6, group, 0, user);
        if (v != group) attr_columns_group_set(&model->part_attrs, model->parts.slots, part, v);
    }
    if (world != 0) {
        const int v = fn(model, 30, world, 0, user);
        if (v != world) attr_part_world_set(model, part, v);
    }
    for (int k = 0; k < kPartIdProperties; ++k) part_id_property(model, fn, user, part_id_properties[k], part, ids[k]);
    if (attrs) attrstore_refs_visit(model, 4, part, fn, user);
}

// Scratch of a slice of parts: their ranges, group and world ids, attribute counts and
// id properties, read a column at a time instead of one look-up per part and column.
struct PartSlice {
    MemBuffer<PartRange> ranges{3 * int64_t(kPartSlice), mem_unset};
    MemBuffer<int32_t> ints{(3 + kPartIdProperties) * int64_t(kPartSlice), mem_unset};
    int32_t* groups() { return ints.p; }
    int32_t* worlds() { return ints.p + kPartSlice; }
    int32_t* attrs() { return ints.p + 2 * kPartSlice; }
    // Of part_id_properties[k].
    int32_t* ids(int k) { return ints.p + (3 + k) * kPartSlice; }

    // false when a part of the slice lies past the range tables (or memory is short).
    bool read(ProjectModel* model, int a, int m)
    {
        if (!ranges.p || !ints.p) return false;
        const PartRangeKind kinds[3] = {RANGE_POINTS, RANGE_FACES, RANGE_EDGES};
        for (int k = 0; k < 3; ++k)
            if (model_part_ranges_read(model, kinds[k], a, m, ranges.p + k * kPartSlice) != 0) return false;
        column_slice(&model->part_attrs.group, a, m, groups());
        column_slice(&model->part_attrs.world, a, m, worlds());
        const SeqCountTree& index = model->part_store.index;
        const int held = std::clamp(index.count - (a - 1), 0, m);
        // Unreadable counts: every part is visited as one that may store values.
        if (held > 0 && seqtree_cnt_read_range(&index, a - 1, held, attrs()) < 0) std::fill(attrs(), attrs() + held, 1);
        std::fill(attrs() + held, attrs() + m, 0);
        for (int k = 0; k < kPartIdProperties; ++k) attr_part_ints_read(model, part_id_properties[k].column, a, m, ids(k));
        return true;
    }
};

// Parts from .. n with their children, as model_refs_visit visits each: the ranges are
// read a slice of parts at a time and the geometry goes in runs.
void parts_visit(ProjectModel* model, int from, int n, RefVisitFn fn, void* user)
{
    PartSlice slice;
    GeometryRun runs[3] = {{1}, {3}, {2}};  // the order of a part's child kinds
    for (int a = from; a <= n; a += kPartSlice) {
        const int m = std::min(kPartSlice, n - a + 1);
        const bool read = slice.read(model, a, m);
        for (int i = 0; i < m; ++i) {
            const int part = a + i;
            if (!read) {  // parts past the range tables, or no memory: one at a time
                for (GeometryRun& r : runs) run_flush(model, r, fn, user);
                model_refs_visit(model, 4, part, 0, fn, user);
                continue;
            }
            if (part <= model->parts.count) {
                int32_t ids[kPartIdProperties];
                for (int k = 0; k < kPartIdProperties; ++k) ids[k] = slice.ids(k)[i];
                part_refs(model, part, slice.groups()[i], slice.worlds()[i], ids, slice.attrs()[i] != 0, fn, user);
            }
            const bool links = face_links_go(model, part);
            for (int k = 0; k < 3; ++k)
                run_add(model, runs[k], slice.ranges.p[k * kPartSlice + i], k == 1 && links, fn, user);
            children_visit(model, 4, part, false, fn, user);
        }
    }
    for (GeometryRun& r : runs) run_flush(model, r, fn, user);
}

}  // namespace

void model_part_refs_visit(ProjectModel* model, int part, RefVisitFn fn, void* user)
{
    if (part < 1 || part > model->parts.count) return;
    int32_t ids[kPartIdProperties];
    for (int k = 0; k < kPartIdProperties; ++k) ids[k] = attr_part_int_get(model, part_id_properties[k].column, part);
    part_refs(model, part, attr_columns_group_at(&model->part_attrs, part), attr_part_world_get(model, part), ids, true,
              fn, user);
}

void model_refs_visit(ProjectModel* model, int kind, int index, int owner, RefVisitFn fn, void* user)
{
    switch (kind) {
    case 1: point_refs(model, index, index, fn, user); break;
    case 2: case 37: edge_refs(model, index, index, fn, user); break;
    case 3: face_refs(model, index, index, face_links_go(model, owner), fn, user); break;
    case 4: model_part_refs_visit(model, index, fn, user); break;
    case 5:
        if (index >= 1 && index <= model_entity_count(model, 5)) {
            TextItem& t = model->annotation.texts[index];
            t.part_id = fn(model, 4, t.part_id, 0, user);
            t.world = pass(model, fn, user, 30, t.world, false);
        }
        break;
    case 6: group_refs(model, index, fn, user); break;
    case 7: dim_refs_visit(model, index, 0, fn, user); break;
    case 16: case 22: refpoint_id(model, kind, owner, index, fn, user); break;
    case 17: ngo_refs(model, index, fn, user); break;
    case 19: plist_refs_visit(model, index, fn, user); break;
    case 20: plist_column_refs_visit(model, owner, index, fn, user); break;
    case 25: break;
    case 26: sheet_entity_refs_visit(model, index, owner, fn, user); break;
    case 27: sect_refs_visit(model, index, fn, user); break;
    case 34:
        if (index >= 1 && index <= model_entity_count(model, 34)) {
            Leader& l = model->annotation.leaders[index];
            l.part_id = fn(model, 4, l.part_id, 0, user);
            l.text_id = fn(model, 5, l.text_id, 0, user);
        }
        break;
    case 36: auxline_refs(model, index, fn, user); break;
    case 41:
        if (const int id = banding_strip_material_get(model, index)) {
            const int v = fn(model, 28, id, 0, user);
            if (v != id) banding_strip_material_set(model, index, v);
        }
        break;
    case 42:
        if (HatchDef* d = hatch_def_get(model, index)) {
            d->pattern_id = pass(model, fn, user, 43, d->pattern_id, false);
            d->image = pass(model, fn, user, 33, d->image, false);
        }
        break;
    default: attrstore_refs_visit(model, kind, index, fn, user); break;
    }
    children_visit(model, kind, index, true, fn, user);
}

void change_set_refs_visit(ProjectModel* model, int kind, RefVisitFn fn, void* user)
{
    if (kind != 4) return;
    ChangeSet& set = model->part_changes;
    for (int i = 1; i <= set.count; ++i) set.ids[i] = fn(model, 4, set.ids[i], 0, user);
}

void foop_refs_visit(ProjectModel* model, RefVisitFn fn, void* user)
{
    FoopTable& t = model->foops;
    for (int i = 1; i <= t.count; ++i) {
        FoopObject& r = t.items[i];
        r.main_part = pass(model, fn, user, 4, r.main_part, false);
        for (int k = 1; k <= r.refs.count; ++k) pairs_visit(model, fn, user, &r.refs.items[k], true);
        for (int32_t& id : r.part_ids) id = pass(model, fn, user, 4, id, false);
    }
}

void model_global_refs_visit(ProjectModel* model, RefVisitFn fn, void* user)
{
    model->curve_pair.first = fn(model, 4, model->curve_pair.first, 0, user);
    model->curve_pair.second = fn(model, 4, model->curve_pair.second, 0, user);
    foop_refs_visit(model, fn, user);
    if (const int list = plist_current_id(model)) plist_set_current_id(model, fn(model, 19, list, 0, user));
    // The current sheet is named by its id, as the current parts list is.
    if (int32_t& sheet = model->album.current_sheet_id) sheet = fn(model, 25, sheet, 0, user);
    BackgroundSettings& bg = model->appearance.scene.background;
    bg.image = fn(model, 33, bg.image, 0, user);
    bg.replace_image = fn(model, 33, bg.replace_image, 0, user);
    for (int i = 0; i < model->pictures.count; ++i)
        model->pictures.items[i].fileref_id = fn(model, 33, model->pictures.items[i].fileref_id, 0, user);

    // The targets are read first: filing a reference again reorders the target tree,
    // and each one must be visited once.
    struct Target {
        const char16_t* name;
        int kind, id, owner;
    };
    std::vector<Target> targets;
    void* cursor = nullptr;
    Target t{};
    while ((t.name = model_userref_next(model, &t.kind, &t.id, &t.owner, &cursor)) != nullptr) targets.push_back(t);
    for (Target& r : targets) {
        const int id = fn(model, r.kind, r.id, r.owner, user);
        const int owner = fn(model, model_kind_parent(r.kind), r.owner, 0, user);
        if (id != r.id || owner != r.owner) model_userref_set(model, r.kind, id, owner, r.name, 0);
    }
}

void model_refs_visit_all(ProjectModel* model, RefVisitFn fn, void* user)
{
    for (int kind = 1; kind < REF_KINDS; ++kind) {
        if (model_kind_parent(kind)) continue;
        int start = start_of(user, kind);
        if (uint32_t(start) >= 0x7fffffffu) start = 0;
        const int n = model_entity_count(model, kind);
        if (kind == 4) parts_visit(model, start + 1, n, fn, user);
        else
            for (int i = start + 1; i <= n; ++i) model_refs_visit(model, kind, i, 0, fn, user);
        change_set_refs_visit(model, kind, fn, user);
    }
    model_global_refs_visit(model, fn, user);
}
