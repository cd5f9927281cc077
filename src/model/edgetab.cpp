/*
 * Keeps the edges of a model as parallel columns in sequence trees: point pairs, face pairs and
 * pens from the start, and ids, entity links and the two banding maps once they are needed. Edge
 * numbers are 1-based and run over the whole model, so many functions ignore their part argument.
 * The count tells how many edges are in use, slots how much room was made for them. Growing,
 * inserting and removing treat the existing columns together, because one index must mean the same
 * edge in each. Plain setters do nothing where a column has no slot.
 */
#include "model/edgetab.h"

#include "model/options.h"
#include "appearance/apptables.h"
#include "appearance/linetype.h"
#include "model/bandentry.h"
#include "model/bandstrip.h"
#include "model/model.h"
#include "model/modelcol.h"
#include "model/parttab.h"
#include "model/pointtab.h"

#include <algorithm>

namespace {

// Each column has an entry size in bytes, the entries per leaf and an allocation tag. Points and
// faces must keep equal sizes and leaf lengths, since the insert and remove loops pass the point
// column's values for both.
constexpr ModelColumn point_col = {8, 8192, model_tag("kskp")};
constexpr ModelColumn face_col = {8, 8192, model_tag("kskf")};
constexpr ModelColumn pen_col = {sizeof(EdgePenRecord), 8192, model_tag("ksks")};
constexpr ModelColumn id_col = {4, 16384, model_tag("ksop")};
constexpr ModelColumn entry_col = {sizeof(BandingValue), 8192, model_tag("ksfs")};
constexpr ModelColumn strip_col = {sizeof(BandingValue), 8192, model_tag("ksua")};
constexpr ModelColumn link_col = {sizeof(EntityRef), 8192, model_tag("ksao")};

const AllocOps* ops() { return &mem_alloc_ops_default; }

int resize_ref(SeqRefTree* t, const ModelColumn& c, int64_t n, int64_t unset = 0)
{
    // Lengths arrive as 64-bit values, so a sum beyond the 32-bit range is refused here instead of
    // wrapping.
    if (n < 0 || n > 0x7fffffff) return -8002;
    return seqtree_ref_resize_unset(t, int32_t(n), int32_t(std::clamp<int64_t>(unset, 0, n)), c.size, c.per_leaf, ops(),
                                    c.tag);
}

template <class T>
T* slot(SeqTree* t, int edge)
{
    // Edge 1 is entry 0 of the tree. Callers test the result for null, which is how optional
    // columns are told apart from present ones.
    return edge >= 1 ? static_cast<T*>(seqtree_at(t, edge - 1, sizeof(T))) : nullptr;
}

// Both signed references of a pair column; false for a missing slot.
bool pair_get(SeqRefTree* t, int edge, int* a, int* b)
{
    // A stored word counts relative to an offset that belongs to its place in the tree, so it has
    // to pass through seqtree_ref_read_word. A missing slot gives 0 for both values, and callers
    // may use them without testing the result.
    int32_t off;
    const int32_t* w = edge >= 1 ? static_cast<const int32_t*>(seqtree_ref_at(t, edge - 1, 8, &off)) : nullptr;
    int x = w ? seqtree_ref_read_word(w[0], off) : 0, y = w ? seqtree_ref_read_word(w[1], off) : 0;
    if (a) *a = x;
    if (b) *b = y;
    return w != nullptr;
}

void pair_set(SeqRefTree* t, int edge, int a, int b)
{
    int32_t off;
    int32_t* w = edge >= 1 ? static_cast<int32_t*>(seqtree_ref_at(t, edge - 1, 8, &off)) : nullptr;
    // A write to a missing slot is dropped without notice.
    if (!w) return;
    w[0] = seqtree_ref_write_word(a, off);
    w[1] = seqtree_ref_write_word(b, off);
}

// Moves a signed reference by delta without changing its sign: with delta 10, 5 becomes 15 and -5
// becomes -15. 0 means no reference and stays 0.
int shift_magnitude(int r, int delta)
{
    if (r == 0) return 0;
    return r > 0 ? r + delta : r - delta;
}

// Keeps only positive faces and puts a single one first: (0, 7) and (-3, 7) both become (7, 0),
// and (4, -1) becomes (4, 0). The inputs are taken by value, so the outputs may be the same
// variables.
void normalise_faces(int f1, int f2, int* o1, int* o2)
{
    *o1 = f1 > 0 ? f1 : (f2 > 0 ? f2 : 0);
    *o2 = f1 > 0 && f2 > 0 ? f2 : 0;
}

// The plain columns that move with the edge slots.
struct Plain {
    SeqTree* tree;
    const ModelColumn* col;
};

// A new plain column has to be added here too, or its values would stay behind when edges are
// inserted or removed. Points and faces are handled apart, as reference trees.
void plain_columns(EdgeTable& e, Plain out[5])
{
    out[0] = {&e.pens, &pen_col};
    out[1] = {&e.ids, &id_col};
    out[2] = {&e.entry_map, &entry_col};
    out[3] = {&e.strip_map, &strip_col};
    out[4] = {&e.links, &link_col};
}

// An entry is active when its number lies within the banding table and that table row has a
// non-zero state.
bool entry_names_active(ProjectModel* model, const BandingValue* entry)
{
    return entry && entry->first >= 1 && entry->first <= banding_table_count(model) &&
           banding_entry_state(model, entry->first) != 0;
}

} // namespace

// ---- storage and growth ----

int model_edge_table_init(ProjectModel* model)
{
    EdgeTable& e = model->edges;
    if (e.slots < e.count) e.slots = e.count;  // every edge read must have its slot
    // Sizes only points, faces and pens; the optional columns are not touched.
    return model_edge_core_resize(model, e.slots + 2, e.count);
}

int model_edge_core_resize(ProjectModel* model, int n, int unset)
{
    EdgeTable& e = model->edges;
    // Stops at the first failure, after which the columns already done keep their new length.
    if (int rc = resize_ref(&e.points, point_col, n, unset); rc < 0) return rc;
    if (int rc = resize_ref(&e.faces, face_col, n, unset); rc < 0) return rc;
    return model_column_resize_unset(&e.pens, pen_col, n, unset);
}

int model_edge_table_grow(ProjectModel* model, int n, int create_material_map, int create_entry_map)
{
    EdgeTable& e = model->edges;
    // Added in 64 bits so that overflow shows up in the test below. With 50 slots and n = 100 the
    // columns get 151 entries, one more than the new slot number.
    const int64_t len = int64_t(n) + e.slots + 1;
    if (n < 0 || len > 0x7fffffff) return -8002;
    if (int rc = model_edge_core_resize(model, int(len)); rc < 0) return rc;
    // An optional map is grown if it exists and created only on request.
    if (create_entry_map || e.entry_map.count != 0) {
        if (int rc = model_column_resize(&e.entry_map, entry_col, len); rc < 0) return rc;
        e.entry_flag = 1;
    }
    if (create_material_map || e.strip_map.count != 0) {
        if (int rc = model_column_resize(&e.strip_map, strip_col, len); rc < 0) return rc;
        e.strip_flag = 1;
    }
    if (e.ids.count != 0)
        if (int rc = model_column_resize(&e.ids, id_col, len); rc < 0) return rc;
    if (e.links.count != 0)
        if (int rc = model_column_resize(&e.links, link_col, len); rc < 0) return rc;
    // Raised last: after a failure above, slots still tells the old room.
    e.slots += n;
    return 0;
}

int model_edge_links_resize(SeqTree* links, int n) { return model_column_resize(links, link_col, n); }
int banding_entry_map_resize(ProjectModel* model, int n)
{
    return model_column_resize(&model->edges.entry_map, entry_col, n);
}
int banding_material_map_resize(ProjectModel* model, int n)
{
    return model_column_resize(&model->edges.strip_map, strip_col, n);
}

int model_edge_ids_ensure(ProjectModel* model)
{
    // 1 means the column was already there; otherwise the resize result is returned, negative on
    // failure. Callers must therefore test for a negative value, not for zero.
    if (model->edges.ids.count != 0) return 1;
    return model_column_resize(&model->edges.ids, id_col, model->edges.slots);
}

int model_edge_ids_load(ProjectModel* model, int n, const int32_t* ids)
{
    EdgeTable& e = model->edges;
    // At most one id for each edge in use is taken over, however many the caller offers.
    const int m = std::clamp(n, 0, e.count);
    if (e.ids.count == 0)
        if (int rc = model_column_resize_unset(&e.ids, id_col, e.slots, m); rc < 0) return rc;
    return model_edge_ids_write(model, 1, m, ids);
}

int model_edge_links_ensure(ProjectModel* model)
{
    if (model->edges.links.count != 0) return 1;
    return model_column_resize(&model->edges.links, link_col, model->edges.slots);
}

void model_edge_tables_free(ProjectModel* model)
{
    EdgeTable& e = model->edges;
    seqtree_ext_free(&e.points, ops(), point_col.tag);
    seqtree_ext_free(&e.faces, ops(), face_col.tag);
    seqtree_free(&e.pens, ops(), pen_col.tag);
    seqtree_free(&e.ids, ops(), id_col.tag);
    seqtree_free(&e.links, ops(), link_col.tag);
    banding_material_map_free(model);
    banding_entry_map_free(model);
    // Comes last because the calls above still need the trees. It also resets the counts and the
    // last id given out.
    e = EdgeTable{};
}

int model_edge_append_empty(ProjectModel* model, int create_material_map, int create_entry_map)
{
    EdgeTable& e = model->edges;
    // Grows by 100 while at least five slots would otherwise not stay free: with 100 slots, the
    // call at count 94 still fits and the one at 95 grows first.
    if (int64_t(e.count) + 5 >= e.slots)
        if (int rc = model_edge_table_grow(model, 100, create_material_map, create_entry_map); rc < 0) return rc;
    const int edge = ++e.count;
    // A slot past the count can hold old values, since lowering the count clears nothing. Each
    // existing column is therefore reset for the new edge.
    pair_set(&e.points, edge, 0, 0);
    pair_set(&e.faces, edge, 0, 0);
    if (EdgePenRecord* r = slot<EdgePenRecord>(&e.pens, edge))
        *r = {opt_current_pen_get(model), opt_current_linetype_get(model)};
    model_edge_id_set(model, 0, edge, 0);
    if (EntityRef* l = slot<EntityRef>(&e.links, edge)) *l = EntityRef{};
    if (BandingValue* v = slot<BandingValue>(&e.entry_map, edge)) *v = BandingValue{};
    if (BandingValue* v = slot<BandingValue>(&e.strip_map, edge)) *v = BandingValue{};
    return 0;
}

void model_edge_slots_insert(ProjectModel* model, int a, int n)
{
    EdgeTable& e = model->edges;
    // The new slots are a to a + n - 1 and later edges move up: with a = 3 and n = 2, edge 3
    // becomes edge 5. Only the count rises; slots stays, and edge numbers held elsewhere are not
    // adjusted.
    if (a < 1 || n <= 0) return;
    e.count += n;
    for (SeqRefTree* t : {&e.points, &e.faces})
        if (a - 1 < t->count)
            seqtree_ref_shift_insert(t, a - 1, n, 8, point_col.per_leaf, ops(), t == &e.points ? point_col.tag
                                                                                                 : face_col.tag);
    Plain p[5];
    plain_columns(e, p);
    // An optional column that doesn't exist has count 0 and is passed over by the test.
    for (const Plain& q : p)
        if (a - 1 < q.tree->count)
            seqtree_shift_insert(q.tree, a - 1, n, q.col->size, q.col->per_leaf, ops(), q.col->tag);
}

void model_edge_slots_remove(ProjectModel* model, int a, int n)
{
    EdgeTable& e = model->edges;
    // The reverse of the insert: with a = 3 and n = 2, edge 5 becomes edge 3. The range must lie
    // within the edges in use, because the count drops by the full n.
    if (a < 1 || n <= 0) return;
    for (SeqRefTree* t : {&e.points, &e.faces})
        if (a - 1 < t->count)
            seqtree_ref_shift_remove(t, a - 1, n, 8, point_col.per_leaf, ops(), t == &e.points ? point_col.tag
                                                                                                 : face_col.tag);
    Plain p[5];
    plain_columns(e, p);
    for (const Plain& q : p)
        if (a - 1 < q.tree->count)
            seqtree_shift_remove(q.tree, a - 1, n, q.col->size, q.col->per_leaf, ops(), q.col->tag);
    e.count -= n;
}

int model_edge_count(ProjectModel* model) { return model->edges.count; }
// Changes the number alone: no column is resized and no slot is cleared.
void model_edge_count_set(ProjectModel* model, int n) { model->edges.count = n; }
int model_edge_capacity(ProjectModel* model) { return model->edges.slots; }
void model_edge_capacity_set(ProjectModel* model, int n) { model->edges.slots = n; }
// New ids are counted up from this value, so it must not be below the largest id in use, or an id
// would be given twice.
void model_edge_last_id_set(ProjectModel* model, int id) { model->edges.last_id = id; }
int model_edge_ids_exist(ProjectModel* model) { return model->edges.ids.count != 0 ? 1 : 0; }
int model_edge_links_exist(ProjectModel* model) { return model->edges.links.count != 0 ? 1 : 0; }

// ---- references ----

void model_edge_points(ProjectModel* model, int, int edge, int* p1, int* p2)
{
    int a, b;
    pair_get(&model->edges.points, edge, &a, &b);
    // The sign is no part of the index, so it is dropped here. Callers that need it use the signed
    // or raw variants.
    if (p1) *p1 = a < 0 ? -a : a;
    if (p2) *p2 = b < 0 ? -b : b;
}

void model_edge_points_signed(ProjectModel* model, int, int edge, int* p1, int* p2)
{
    pair_get(&model->edges.points, edge, p1, p2);
}

void model_edge_points_raw(ProjectModel* model, int edge, int* p1, int* p2)
{
    pair_get(&model->edges.points, edge, p1, p2);
}

// Returns the reference with its sign, unlike model_edge_points.
int model_edge_point1(ProjectModel* model, int, int edge)
{
    int a;
    pair_get(&model->edges.points, edge, &a, nullptr);
    return a;
}

int model_edge_point2(ProjectModel* model, int, int edge)
{
    int b;
    pair_get(&model->edges.points, edge, nullptr, &b);
    return b;
}

void model_edge_points_set(ProjectModel* model, int, int edge, int p1, int p2)
{
    pair_set(&model->edges.points, edge, p1, p2);
}

void model_edge_points_store(ProjectModel* model, int edge, int p1, int p2)
{
    pair_set(&model->edges.points, edge, p1, p2);
}

void model_edge_faces(ProjectModel* model, int, int edge, int* f1, int* f2)
{
    pair_get(&model->edges.faces, edge, f1, f2);
}

void model_edge_faces_raw(ProjectModel* model, int edge, int* f1, int* f2)
{
    pair_get(&model->edges.faces, edge, f1, f2);
}

int model_edge_face1(ProjectModel* model, int, int edge)
{
    int a;
    pair_get(&model->edges.faces, edge, &a, nullptr);
    return a;
}

int model_edge_face2(ProjectModel* model, int, int edge)
{
    int b;
    pair_get(&model->edges.faces, edge, nullptr, &b);
    return b;
}

void model_edge_faces_set(ProjectModel* model, int, int edge, int f1, int f2)
{
    int a, b;
    // Faces set this way are always in normal form, which lets model_edge_kind tell a second face
    // by a non-zero second value. The raw setter below skips this step.
    normalise_faces(f1, f2, &a, &b);
    pair_set(&model->edges.faces, edge, a, b);
}

void model_edge_faces_set_raw(ProjectModel* model, int edge, int f1, int f2)
{
    pair_set(&model->edges.faces, edge, f1, f2);
}

int model_edge_points_write(ProjectModel* model, int first, int n, const int32_t* pairs)
{
    const int m = model_column_span(first, n, model->edges.points.count);
    // An empty or failed span is handed back as it is, before the tree is touched.
    return m <= 0 ? m : seqtree_ref_write_range(&model->edges.points, first - 1, m, 8, pairs);
}

int model_edge_points_read(ProjectModel* model, int first, int n, int32_t* pairs)
{
    return seqtree_ref_read_range(&model->edges.points, first - 1, n, 8, pairs);
}

namespace {

void face_pairs_normalise(int32_t* pairs, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        normalise_faces(pairs[2 * i], pairs[2 * i + 1], &pairs[2 * i], &pairs[2 * i + 1]);
}

}  // namespace

int model_edge_faces_write(ProjectModel* model, int first, int n, int32_t* pairs)
{
    const int m = model_column_span(first, n, model->edges.faces.count);
    // Normalises in the caller's own buffer, so the pairs are changed after the call. With a
    // negative m the loop does nothing.
    face_pairs_normalise(pairs, m);
    return m <= 0 ? m : seqtree_ref_write_range(&model->edges.faces, first - 1, m, 8, pairs);
}

int model_edge_points_fill(ProjectModel* model, int first, int n, SeqRefFillFn fill, void* user)
{
    const int m = model_column_span(first, n, model->edges.points.count);
    return m <= 0 ? m : seqtree_ref_fill(&model->edges.points, first - 1, m, 8, fill, user);
}

int model_edge_faces_fill(ProjectModel* model, int first, int n, SeqRefFillFn fill, void* user)
{
    const int m = model_column_span(first, n, model->edges.faces.count);
    if (m <= 0) return m;
    // The fill takes a plain function and one user pointer, so the caller's pair of both is
    // wrapped in a struct. It lives on this stack frame and is valid only during the call.
    struct Normalised {
        SeqRefFillFn fill;
        void* user;
    } c{fill, user};
    auto run = [](int32_t* pairs, int32_t count, int32_t at, void* u) {
        const auto* c = static_cast<const Normalised*>(u);
        // The caller's function fills a stretch first and the faces are normalised after it; a
        // negative result ends the step before that.
        if (int rc = c->fill(pairs, count, at, c->user); rc < 0) return rc;
        face_pairs_normalise(pairs, count);
        return 0;
    };
    return seqtree_ref_fill(&model->edges.faces, first - 1, m, 8, run, &c);
}

int model_edge_faces_read(ProjectModel* model, int first, int n, int32_t* pairs)
{
    return seqtree_ref_read_range(&model->edges.faces, first - 1, n, 8, pairs);
}

int model_edge_pens_fill(ProjectModel* model, int first, int n, EdgePenFillFn fill, void* user)
{
    return model_column_fill<EdgePenRecord>(&model->edges.pens, first, n, fill, user);
}

int model_edge_ids_write(ProjectModel* model, int first, int n, const int32_t* ids)
{
    const int m = model_column_span(first, n, model->edges.ids.count);
    return m <= 0 ? m : seqtree_write_range(&model->edges.ids, first - 1, m, 4, ids);
}

void model_edge_point_refs_shift(ProjectModel* model, int a, int delta)
{
    EdgeTable& e = model->edges;
    a = std::max(a, 1);
    if (a > e.count || delta == 0) return;
    // Covers the edges from a to the end: with a = 3 and 10 edges, 8 entries starting at index 2.
    // The smaller of the two counts keeps the range inside the column.
    seqtree_ref_add(&e.points, a - 1, std::min(e.count, e.points.count) - (a - 1), 8, delta);
}

void model_edge_face_refs_shift(ProjectModel* model, int a, int delta)
{
    EdgeTable& e = model->edges;
    a = std::max(a, 1);
    if (a > e.count || delta == 0) return;
    seqtree_ref_add(&e.faces, a - 1, std::min(e.count, e.faces.count) - (a - 1), 8, delta);
}

// The kind follows from the signs. A positive first point gives 2, as in (5, -6). (-5, -6) gives
// 0. With only the second positive, as in (-5, 6), a second face decides: faces (3, 4) give 1 and
// (3, 0) give 2.
int model_edge_kind(ProjectModel* model, int, int edge)
{
    int p1, p2;
    if (!pair_get(&model->edges.points, edge, &p1, &p2)) return 0;
    if (p1 > 0) return 2;
    if (p2 <= 0) return 0;
    int f2 = 0;
    pair_get(&model->edges.faces, edge, nullptr, &f2);
    return f2 != 0 ? 1 : 2;
}

// ---- pen, line type, id and link ----

void model_edge_pen_linetype(ProjectModel* model, int, int edge, int* pen, int* linetype)
{
    // Slots past the count may hold old values, so they are not read; such an edge reports pen 1
    // and line type 1.
    const EdgePenRecord* r = edge <= model->edges.count ? slot<EdgePenRecord>(&model->edges.pens, edge) : nullptr;
    if (pen) *pen = r ? r->pen : 1;
    if (linetype) *linetype = r ? r->linetype : 1;
}

int model_edge_pen(ProjectModel* model, int part, int edge)
{
    int pen;
    model_edge_pen_linetype(model, part, edge, &pen, nullptr);
    // Here a pen outside 1 to 128 becomes 1, while model_edge_pen_linetype reports the stored
    // number.
    return pen >= 1 && pen <= 128 ? pen : 1;
}

namespace {

int edge_has_pen(ProjectModel* model, int part, int edge, int want)
{
    int pen;
    model_edge_pen_linetype(model, part, edge, &pen, nullptr);
    return pen == want ? 1 : 0;
}

}  // namespace

int model_edge_has_pen19(ProjectModel* model, int part, int edge) { return edge_has_pen(model, part, edge, 19); }
int model_edge_has_pen20(ProjectModel* model, int part, int edge) { return edge_has_pen(model, part, edge, 20); }

void model_edge_pen_linetype_set(ProjectModel* model, int, int edge, int pen, int linetype)
{
    // Neither the pen nor the line type is checked, and the edge needs only a slot, so it may lie
    // past the count.
    if (EdgePenRecord* r = slot<EdgePenRecord>(&model->edges.pens, edge)) *r = {pen, linetype};
}

void model_edge_pen_set(ProjectModel* model, int, int edge, int pen)
{
    if (EdgePenRecord* r = slot<EdgePenRecord>(&model->edges.pens, edge)) r->pen = pen;
}

void model_edge_linetype_set(ProjectModel* model, int, int edge, int linetype)
{
    // 0 stands for the current line type. Anything still out of range leaves the edge as it was.
    if (linetype == 0) linetype = opt_current_linetype_get(model);
    if (linetype < 1 || linetype > linetype_count() || edge < 1 || edge > model->edges.count) return;
    if (EdgePenRecord* r = slot<EdgePenRecord>(&model->edges.pens, edge)) r->linetype = linetype;
}

void model_edge_defaults_fill(ProjectModel* model)
{
    const EdgePenRecord defaults{opt_current_pen_get(model), opt_current_linetype_get(model)};
    // Limited to the edges in use, so spare slots keep their zeros until an edge is put there.
    const int m = model_column_span(1, model->edges.count, model->edges.pens.count);
    if (m <= 0) return;
    // A run is searched for unset fields first (a loop the compiler vectorises) and only
    // written where it has one: runs read from a file seldom do.
    auto fill = [](void* run, int32_t count, uint64_t, void* user) {
        auto* r = static_cast<EdgePenRecord*>(run);
        const auto& d = *static_cast<const EdgePenRecord*>(user);
        uint32_t unset = 0;
        for (int32_t k = 0; k < count; ++k) unset |= uint32_t(r[k].pen == 0) | uint32_t(r[k].linetype == 0);
        if (!unset) return 0;
        for (int32_t k = 0; k < count; ++k) {
            // The two fields are filled independently: an edge with pen 7 and line type 0 keeps
            // its pen and gets only the current line type.
            if (r[k].linetype == 0) r[k].linetype = d.linetype;
            if (r[k].pen == 0) r[k].pen = d.pen;
        }
        return 0;
    };
    // The cast is needed only because the user pointer is not const; the callback reads the
    // defaults through a const reference.
    seqtree_visit_range(&model->edges.pens, 0, m, sizeof(EdgePenRecord), fill, const_cast<EdgePenRecord*>(&defaults));
}

int model_edge_id(ProjectModel* model, int, int edge)
{
    const int32_t* p = slot<int32_t>(&model->edges.ids, edge);
    // 0 means either that the edge has no id or that there is no id column.
    return p ? *p : 0;
}

void model_edge_id_set(ProjectModel* model, int, int edge, int id)
{
    // Doesn't create the column; without one the id is lost. model_edge_id_ensure creates it.
    if (int32_t* p = slot<int32_t>(&model->edges.ids, edge)) *p = id;
}

int model_edge_id_ensure(ProjectModel* model, int part, int edge)
{
    if (int id = model_edge_id(model, part, edge); id != 0) return id;
    // An id is given only when first asked for. A return of 0 means that the edge number is
    // invalid or that no slot could be had.
    if (edge < 1 || model_edge_ids_ensure(model) < 0) return 0;
    int32_t* p = slot<int32_t>(&model->edges.ids, edge);
    if (!p) return 0;
    *p = ++model->edges.last_id;
    return *p;
}

namespace {

int scan_part(ProjectModel* model, int part, int id)
{
    // Starts as an empty range, so a part for which no range is filled in finds nothing.
    int first = 0, last = -1;
    model_part_edge_range(model, part, &first, &last);
    first = std::max(first, 1);
    last = std::min(last, model->edges.count);
    for (int i = first; i <= last; ++i)
        if (model_edge_id(model, part, i) == id) return i;
    return 0;
}

} // namespace

int model_edge_from_id(ProjectModel* model, int id, int* out_part)
{
    // Id 0 has to be refused, since it would match the first edge without an id.
    if (id == 0 || model->edges.ids.count == 0) return 0;
    // Searches part by part in a linear scan and returns the first match. An edge outside all part
    // ranges is not found, and out_part is then left unset.
    for (int p = 1; p <= model->parts.count; ++p)
        if (int e = scan_part(model, p, id)) {
            if (out_part) *out_part = p;
            return e;
        }
    return 0;
}

int model_edge_index_of_id(ProjectModel* model, int part, int id)
{
    if (id == 0 || model->edges.ids.count == 0) return 0;
    // A positive part limits the search to that part; any other value searches the whole model.
    if (part > 0) return scan_part(model, part, id);
    return model_edge_from_id(model, id, nullptr);
}

int model_edge_link_kind(ProjectModel* model, int, int edge)
{
    const EntityRef* l = slot<EntityRef>(&model->edges.links, edge);
    return l ? l->kind : 0;
}

int model_edge_link_id(ProjectModel* model, int, int edge)
{
    const EntityRef* l = slot<EntityRef>(&model->edges.links, edge);
    return l ? l->id : 0;
}

void model_edge_link_kind_set(ProjectModel* model, int, int edge, int value)
{
    // Writes only if the link column exists, so call model_edge_links_ensure before setting links.
    if (EntityRef* l = slot<EntityRef>(&model->edges.links, edge)) l->kind = value;
}

void model_edge_link_id_set(ProjectModel* model, int, int edge, int value)
{
    if (EntityRef* l = slot<EntityRef>(&model->edges.links, edge)) l->id = value;
}

void model_edge_links_write(ProjectModel* model, int first, int n, const int32_t* ids, const int32_t* kinds)
{
    model_entity_refs_write(&model->edges.links, first, n, ids, kinds);
}

// ---- geometry ----

namespace {

int end_points(ProjectModel* model, int part, int edge, double* a, double* b, bool local)
{
    // Zeroed before the edge is checked, so a caller that ignores the -1 reads the origin and not
    // leftover values.
    for (double* o : {a, b})
        if (o) o[0] = o[1] = o[2] = 0.0;
    if (edge <= 0) return -1;
    int p1, p2;
    model_edge_points(model, part, edge, &p1, &p2);
    // Part 0 is passed because the points of an edge are numbered over the whole model.
    if (a) local ? model_point_get_local(model, 0, p1, a) : model_point_get(model, 0, p1, a);
    if (b) local ? model_point_get_local(model, 0, p2, b) : model_point_get(model, 0, p2, b);
    return 0;
}

} // namespace

int model_edge_end_points_world(ProjectModel* model, int part, int edge, double* a, double* b)
{
    return end_points(model, part, edge, a, b, false);
}

int model_edge_end_points(ProjectModel* model, int part, int edge, double* a, double* b)
{
    return end_points(model, part, edge, a, b, true);
}

int model_edge_end_points_vec(ProjectModel* model, int part, int edge, double* a, double* b)
{
    // For 1-based vectors: the coordinates land in a[1] to a[3]. Null is passed on as null, since
    // adding 1 to it would defeat the test in end_points.
    return end_points(model, part, edge, a ? a + 1 : nullptr, b ? b + 1 : nullptr, true);
}

// ---- banding values and display pen ----

void banding_edge_values(ProjectModel* model, int edge, BandingValue* strip, BandingValue* entry)
{
    // Cleared first, so an edge without a slot in a map gives zero values.
    if (strip) *strip = BandingValue{};
    if (entry) *entry = BandingValue{};
    if (const BandingValue* v = slot<BandingValue>(&model->edges.strip_map, edge); v && strip) *strip = *v;
    if (const BandingValue* v = slot<BandingValue>(&model->edges.entry_map, edge); v && entry) *entry = *v;
}

BandingValue* banding_edge_strip_find(ProjectModel* model, int edge)
{
    return slot<BandingValue>(&model->edges.strip_map, edge);
}

void banding_edge_entry_set(ProjectModel* model, int edge, const BandingValue* entry)
{
    if (edge < 1 || !entry) return;
    // An entry that is not active is no reason to create the map, as it would have no effect on
    // the edge.
    if (model->edges.entry_map.count == 0) {
        if (!entry_names_active(model, entry)) return;
        if (banding_entry_map_create(model) < 0) return;
    }
    if (BandingValue* v = slot<BandingValue>(&model->edges.entry_map, edge)) *v = *entry;
}

void banding_edge_values_set(ProjectModel* model, int edge, const BandingValue* strip, const BandingValue* entry,
                             int create_material_map, int create_entry_map)
{
    EdgeTable& e = model->edges;
    // Sized beyond the present slots, so that edges added soon after already have their place.
    if (create_entry_map && e.entry_map.count == 0) banding_entry_map_resize(model, e.slots + 1001);
    if (create_material_map && e.strip_map.count == 0) banding_material_map_resize(model, e.slots + 1001);
    if (edge >= 1 && entry) {
        // An existing map takes any value, zero included, so that old data is overwritten. Without
        // a map only an active entry is worth storing.
        if (e.entry_map.count != 0 || banding_edge_entry_state(model, edge) != 0)
            banding_edge_entry_set(model, edge, entry);
        else if (entry_names_active(model, entry))
            banding_edge_entry_set(model, edge, entry);
    }
    // The same rule for strips: with no map yet, a strip whose first value is 0 is not stored.
    if (strip && (e.strip_map.count != 0 || strip->first != 0)) banding_edge_record_copy(model, edge, strip);
}

void banding_edge_strip_clear(ProjectModel* model, int edge)
{
    if (edge <= 0) return;
    if (BandingValue* v = banding_edge_strip_slot(model, edge)) *v = BandingValue{};
}

void banding_edge_pen(ProjectModel* model, int part, int edge, int* pen, int* linetype, int* base_pen,
                      int* banding_flag)
{
    int p, lt;
    // The linetype found here is returned unchanged; banding and milling replace only the pen.
    model_edge_pen_linetype(model, part, edge, &p, &lt);
    if (base_pen) *base_pen = p;
    if (banding_flag) *banding_flag = 0;
    bool applied = false;
    const bool milling = opt_show_milling_get(model) != 0, banding = opt_show_banding_get(model) != 0;
    const EdgeTable& e = model->edges;
    // Tested first because the lookups below are pointless when both maps are empty or both
    // display options are off.
    if (edge >= 1 && edge <= e.count && (milling || banding) && (e.entry_map.count != 0 || e.strip_map.count != 0)) {
        if (milling && banding_table_count(model) > 0 && banding_edge_entry_state(model, edge) != 0) {
            p = opt_milling_line_pen_get(model);
            applied = true;
        }
        // Runs after the milling test, so the banding pen wins on an edge that has both.
        if (banding && banding_edge_has_strip(model, edge)) {
            int strip_pen = banding_edge_strip_pen(model, edge);
            // A strip without a pen of its own, marked by 0, takes the pen from the options.
            p = strip_pen != 0 ? strip_pen : opt_banding_line_pen_get(model);
            applied = true;
        }
    }
    if (pen) *pen = p;
    if (linetype) *linetype = lt;
    if (applied && banding_flag) *banding_flag = 1;
}

void model_edge_set_with(ProjectModel* model, int part, int edge, int p1, int p2, int f1, int f2, int pen,
                         int linetype, const BandingValue* strip, const BandingValue* entry, int create_material_map,
                         int create_entry_map)
{
    model_edge_points_store(model, edge, p1, p2);
    model_edge_faces_set(model, part, edge, f1, f2);
    model_edge_pen_linetype_set(model, part, edge, pen != 0 ? pen : opt_current_pen_get(model),
                                linetype != 0 ? linetype : opt_current_linetype_get(model));
    banding_edge_values_set(model, edge, strip, entry, create_material_map, create_entry_map);
    // The slot is treated as a new edge, so the id and link of its former edge must not live on.
    model_edge_id_set(model, part, edge, 0);
    if (EntityRef* l = slot<EntityRef>(&model->edges.links, edge)) *l = EntityRef{};
}

void model_edge_set(ProjectModel* model, int part, int edge, int p1, int p2, int f1, int f2, int pen, int linetype)
{
    // Zero values are passed and not null, because null would be skipped and leave old banding in
    // the maps.
    const BandingValue zero{};
    model_edge_set_with(model, part, edge, p1, p2, f1, f2, pen, linetype, &zero, &zero, 0, 0);
}

// ---- copies ----

void model_edge_copy_from(ProjectModel* model, int a, ProjectModel* other, int b, int point_delta, int face_delta,
                          int with_ids)
{
    // The source must be an edge in use, while the target needs only a slot and may lie past the
    // count. The count is not raised here.
    if (b <= 0 || b > other->edges.count || a <= 0 || a > model->edges.slots) return;
    int p1, p2, f1, f2;
    model_edge_points_raw(other, b, &p1, &p2);
    // The deltas adapt the references to where points and faces went: with a point delta of 100,
    // (-5, 6) becomes (-105, 106).
    model_edge_points_store(model, a, shift_magnitude(p1, point_delta), shift_magnitude(p2, point_delta));
    model_edge_faces_raw(other, b, &f1, &f2);
    model_edge_faces_set(model, 0, a, shift_magnitude(f1, face_delta), shift_magnitude(f2, face_delta));
    EdgePenRecord* dst = slot<EdgePenRecord>(&model->edges.pens, a);
    const EdgePenRecord* src = slot<EdgePenRecord>(&other->edges.pens, b);
    if (dst && src) *dst = *src;
    // Without ids the target keeps whatever id it had, whereas its link is set to 0 below if the
    // source model has links.
    if (with_ids == 1) model_edge_id_set(model, 0, a, model_edge_id(other, 0, b));
    if (other->edges.links.count != 0) {
        model_edge_link_kind_set(model, 0, a, with_ids == 1 ? model_edge_link_kind(other, 0, b) : 0);
        model_edge_link_id_set(model, 0, a, with_ids == 1 ? model_edge_link_id(other, 0, b) : 0);
    }
    BandingValue strip, entry;
    banding_edge_values(other, b, &strip, &entry);
    // With both create flags 0, a missing entry map is made only if the entry is active in the
    // target model's own table.
    banding_edge_values_set(model, a, &strip, &entry, 0, 0);
}

void model_edge_copy(ProjectModel* model, int a, int b, int keep)
{
    // This moves an edge more than it copies it: the pen record, id and banding of b are cleared,
    // while its references and link stay. The two numbers must differ, or the clearing would wipe
    // the edge just written. A non-zero keep makes the call do nothing.
    if (keep != 0 || b <= 0 || b > model->edges.count || a <= 0 || a > model->edges.slots) return;
    int p1, p2, f1, f2;
    // The signs carry the display class: they move with the references.
    model_edge_points_raw(model, b, &p1, &p2);
    model_edge_points_store(model, a, p1, p2);
    model_edge_faces_raw(model, b, &f1, &f2);
    model_edge_faces_set(model, 0, a, f1, f2);
    EdgeTable& e = model->edges;
    EdgePenRecord* dst = slot<EdgePenRecord>(&e.pens, a);
    EdgePenRecord* src = slot<EdgePenRecord>(&e.pens, b);
    if (dst && src) {
        *dst = *src;
        *src = EdgePenRecord{};
    }
    model_edge_id_set(model, 0, a, model_edge_id(model, 0, b));
    model_edge_id_set(model, 0, b, 0);
    model_edge_link_kind_set(model, 0, a, model_edge_link_kind(model, 0, b));
    model_edge_link_id_set(model, 0, a, model_edge_link_id(model, 0, b));
    BandingValue strip, entry;
    // Copied into locals, so the values survive the clearing of b.
    banding_edge_values(model, b, &strip, &entry);
    banding_edge_values_set(model, a, &strip, &entry, 0, 0);
    // The slots are looked up only now, because the call above may have created a map.
    if (BandingValue* v = slot<BandingValue>(&e.strip_map, b)) *v = BandingValue{};
    if (BandingValue* v = slot<BandingValue>(&e.entry_map, b)) *v = BandingValue{};
}
