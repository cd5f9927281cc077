// Stand-in until the reference visitor and its closure land: reachability of the hatch
// definitions and symbol patterns only (from face hatch records, parts' core hatchings
// and the reference attributes of the attribute stores); every other kind reads as
// reached.
#include "model/refclosure.h"

#include "appearance/hatchdef.h"
#include "appearance/hatchface.h"
#include "appearance/hatchpat.h"
#include "attributes/attrpart.h"
#include "attributes/attrrec.h"
#include "attributes/attrstore.h"
#include "attributes/partprops.h"
#include "core/memheap.h"
#include "model/entityids.h"

#include <initializer_list>

namespace {

// 1 only when the entry goes from unreached to reached; 0 covers an index below 1, a kind without
// marks and an entry already marked.
int mark(RefClosure* c, int kind, int index)
{
    if (index < 1 || !c->marks[kind] || c->marks[kind][index] == -1) return 0;
    c->marks[kind][index] = -1;
    return 1;
}

// A pattern is reached only through a definition, so following it once, when the definition is
// first marked, is enough. Id 0 means no definition.
void mark_def(ProjectModel* model, RefClosure* c, int id)
{
    const int d = id ? hatch_def_find_by_id(model, id) : 0;
    if (d < 1 || !mark(c, 42, d)) return;
    const int p = hatch_def_pattern_index(model, d);
    if (p > 0) mark(c, 43, p);
}

struct Visit {
    RefClosure* c;
};

// References of kinds other than 42 are passed over; the id goes back unchanged.
int visit_ref(ProjectModel* model, int kind, int id, int, void* user)
{
    if (kind == 42) mark_def(model, static_cast<Visit*>(user)->c, id);
    return id;
}

}  // namespace

// Needs a zeroed closure, since the two marks arrays are set without freeing earlier ones.
int model_reachability_compute(ProjectModel* model, int mask, RefClosure* c)
{
    c->purge_mask = mask;
    const int defs = hatch_def_count(model), patterns = hatch_pattern_count(model);
    c->marks[42] = static_cast<int32_t*>(mem_heap_calloc(size_t(defs) + 1, sizeof(int32_t)));
    c->marks[43] = static_cast<int32_t*>(mem_heap_calloc(size_t(patterns) + 1, sizeof(int32_t)));
    // One of the arrays may exist at this point; model_closure_free releases it.
    if (!c->marks[42] || !c->marks[43]) return c->error = -8001;
    const int faces = model_entity_count(model, 3);
    for (int f = 1; hatch_face_table_present(model) && f <= faces; ++f) {
        mark_def(model, c, hatch_face_def_get(model, f));
        mark_def(model, c, hatch_face_covering_get(model, f));
    }
    const int parts = model_entity_count(model, 4);
    for (int p = 1; p <= parts; ++p) mark_def(model, c, attr_part_core_hatch_get(model, p));
    Visit v{c};
    for (int kind : {21, 28, 30, 33}) {
        AttrStore* store = attrstore_of_kind(model, kind);
        // A kind without a store counts as having no entities.
        const int n = store ? attrstore_entity_count(store) : 0;
        for (int e = 1; e <= n; ++e) attrstore_ref_triples_visit(model, kind, e, visit_ref, &v);
    }
    return c->error;
}

// Only kinds 42 and 43 are looked up. A missing array reads as not reached, so the answer for them
// means something only after a compute that returned 0.
int model_closure_includes(int kind, int index, const RefClosure* c)
{
    if (!c) return 1;
    if (kind < 1 || kind > 43) return 0;
    if (model_kind_parent(kind)) return 1;
    if (kind != 42 && kind != 43) return 1;
    return c->marks[kind] && index >= 1 && c->marks[kind][index] == -1;
}

void model_closure_free(RefClosure* c)
{
    for (int32_t*& m : c->marks) mem_heap_free(m);
    mem_heap_free(c->stack);
    *c = RefClosure{};
}
