// Record views of multi-valued keys, cross-model comparison with references, and the
// reference visitor.
#include <gtest/gtest.h>

#include "appearance/mat.h"
#include "attributes/attrdefs.h"
#include "attributes/attrpart.h"
#include "attributes/attrrec.h"
#include "attributes/attrstore.h"
#include "model/bandstrip.h"
#include "model/fileref.h"
#include "model/model.h"
#include "support/failalloc.h"

#include <memory>
#include <vector>

namespace {

struct Store : AttrStore {
    explicit Store(int n) : AttrStore{} { EXPECT_EQ(attrstore_resize(this, n), 0); }
    ~Store() { attrstore_free(this); }
};

TEST(AttrRecord, RowsPositionsAndMissingRows)
{
    Store s(1);
    attrstore_add_double(&s, 1, 10, 3, 1.0, 0);
    attrstore_add_int64(&s, 1, 10, 1, 5, 0);
    attrstore_add_double(&s, 1, 10, 3, 2.0, 0);
    AttrRecordView view{};
    ASSERT_EQ(attrstore_record_view(&s, 1, 10, &view), 0);
    EXPECT_EQ(view.count, 3);
    EXPECT_EQ(attr_record_view_int64(&view, 1, 1, -1, 0, 100), 5);
    EXPECT_EQ(attr_record_view_double(&view, 3, 1, 30, 0, 100), 1.0);
    EXPECT_EQ(attr_record_view_double(&view, 3, 2, 30, 0, 100), 2.0);
    EXPECT_EQ(attr_record_view_double(&view, 3, 0, 30, 0, 100), 1.0);
    const AttrRecordItem* item = nullptr;
    EXPECT_EQ(attr_record_view_find(&view, 2, 1, &item), -8010);
    EXPECT_EQ(attr_record_view_find(&view, 3, 3, &item), -8002);
    // The fallback for a missing row, a wrong type and a value out of range.
    EXPECT_EQ(attr_record_view_double(&view, 2, 1, 30, 0, 100), 30);
    EXPECT_EQ(attr_record_view_double(&view, 1, 1, 30, 0, 100), 30);
    EXPECT_EQ(attr_record_view_double(&view, 3, 2, 30, 0, 1.5), 30);
    attr_record_view_free(&view);
    EXPECT_EQ(view.items, nullptr);
}

TEST(AttrRecord, ContainersHoldTheirChildren)
{
    Store s(1);
    attrstore_add_container(&s, 1, 7, 0);
    attrstore_add_double(&s, 1, 7, 2, 4.0, 0);
    attrstore_add_double(&s, 1, 7, 1, 3.0, 0);
    attrstore_add_container_end(&s, 1, 7);
    attrstore_add_int64(&s, 1, 7, 0, 9, 0);
    attrstore_add_container_end(&s, 1, 7);  // an end without a container is dropped
    AttrRecordView view{};
    ASSERT_EQ(attrstore_record_view(&s, 1, 7, &view), 0);
    ASSERT_EQ(view.count, 2);
    const AttrRecordItem& c = view.items[0];
    EXPECT_EQ(attr_value_type(c.type_word), ATTR_CONTAINER);
    ASSERT_EQ(c.payload.children.count, 2);
    const AttrRecordItem* kids = &c + c.payload.children.offset;
    EXPECT_GE(kids - view.items, view.count);
    EXPECT_EQ(kids[0].payload.number, 3.0);  // row 1 before row 2
    EXPECT_EQ(kids[1].payload.number, 4.0);
    EXPECT_EQ(view.items[1].payload.integer, 9);
    attr_record_view_free(&view);
    const long runs = fail_each_allocation([&](long, const FailAlloc& f) {
        AttrRecordView v{};
        const int rc = attrstore_record_view(&s, 1, 7, &v);
        if (f.failures() > 0) {
            EXPECT_EQ(rc, -8001);
            EXPECT_EQ(v.count, 0) << "nothing half-built is handed out";
        } else {
            ASSERT_EQ(rc, 0);
            ASSERT_EQ(v.count, 2);
            const AttrRecordItem* k = &v.items[0] + v.items[0].payload.children.offset;
            EXPECT_EQ(k[0].payload.number, 3.0);
            EXPECT_EQ(k[1].payload.number, 4.0);
            EXPECT_EQ(v.items[1].payload.integer, 9);
        }
        attr_record_view_free(&v);
    });
    EXPECT_GT(runs, 1) << "the view allocates, so failures were injected";
}

TEST(AttrCompare, OrderByCountKeyAndPayload)
{
    Store a(3), b(3);
    for (Store* s : {&a, &b}) {
        attrstore_add_string(s, 1, 5, 0, u"x", 0);
        attrstore_add_double(s, 1, 6, 0, 1.5, 0);
    }
    EXPECT_EQ(attrstore_entity_compare(&a, 1, &b, 1, nullptr), 0);
    attrstore_add_int64(&a, 1, 8, 0, 1, 0);
    EXPECT_GT(attrstore_entity_compare(&a, 1, &b, 1, nullptr), 0);
    attrstore_add_int64(&b, 1, 9, 0, 0, 0);
    EXPECT_LT(attrstore_entity_compare(&a, 1, &b, 1, nullptr), 0);  // key 8 before key 9, payload unseen
    EXPECT_EQ(attrstore_entity_compare(&a, 2, &b, 2, nullptr), 0);  // both empty
    EXPECT_GT(attrstore_entity_compare(&a, 1, &b, 9, nullptr), 0);  // a bad index orders first
    EXPECT_LT(attrstore_entity_compare(&a, 0, &b, 1, nullptr), 0);
    EXPECT_EQ(attrstore_entity_compare(&a, 0, &b, 0, nullptr), 0);
}

// Two material tables whose materials refer to each other compare without recursing
// without end.
TEST(AttrCompare, MaterialsReferringToEachOtherEnd)
{
    auto ma = std::make_unique<ProjectModel>();
    auto mb = std::make_unique<ProjectModel>();
    for (ProjectModel* m : {ma.get(), mb.get()}) {
        int x = 0, y = 0;
        ASSERT_EQ(mat_add(m, &x, 1), 0);
        ASSERT_EQ(mat_add(m, &y, 1), 0);
        AttrStore* store = attrstore_of_kind(m, 28);
        attrstore_add_ref(store, x, 100, 0, 28, mat_id_get(m, y), 0);
        attrstore_add_ref(store, y, 100, 0, 28, mat_id_get(m, x), 0);
    }
    EntityCompare context{ma.get(), mb.get(), 28, 1, 1, 0, 0, nullptr};
    EXPECT_EQ(attrstore_entity_compare(attrstore_of_kind(ma.get(), 28), 1, attrstore_of_kind(mb.get(), 28), 1, &context), 0);
    EXPECT_EQ(model_entity_compare(&context), mat_compare(ma.get(), 1, mb.get(), 1, nullptr));
    // The pair in progress (here in exchanged order) answers equal, whatever the materials hold.
    attrstore_add_double(attrstore_of_kind(ma.get(), 28), 1, 5, 0, 1.0, 0);
    EntityCompare inner{mb.get(), ma.get(), 28, 1, 1, 0, 0, &context};
    EXPECT_NE(mat_compare(ma.get(), 1, mb.get(), 1, nullptr), 0);
    EXPECT_EQ(model_entity_compare(&inner), 0);
    EntityCompare missing{ma.get(), mb.get(), 28, 1, 0, 0, 0, nullptr};
    EXPECT_GT(model_entity_compare(&missing), 0);
    model_free_all(ma.get());
    model_free_all(mb.get());
}

struct TwoModels {
    std::unique_ptr<ProjectModel> a = std::make_unique<ProjectModel>(), b = std::make_unique<ProjectModel>();
    ~TwoModels()
    {
        model_free_all(a.get());
        model_free_all(b.get());
    }
};

// A strip of the given thickness; its index.
int strip_add(ProjectModel* m, double thickness)
{
    int i = 0;
    EXPECT_EQ(banding_strip_add(m, &i, 1), 0);
    EXPECT_EQ(banding_strip_attr_set_double(m, i, BANDING_KEY_THICKNESS, thickness), 0);
    return i;
}

// Strip i holds a reference to strip j.
void strip_refer(ProjectModel* m, int i, int j)
{
    ASSERT_EQ(attrstore_add_ref(banding_strip_attrstore(m), i, 77, 0, 41, banding_strip_id_get(m, j), 0), 0);
}

// Two strips that refer to each other, at other places and under other ids in each model:
// the comparison ends, and the referenced strips compare by their values, not their ids.
TEST(AttrCompare, StripsReferringToEachOtherCompareByWhatTheyName)
{
    TwoModels t;
    strip_add(t.a.get(), 9.0);
    const int a2 = strip_add(t.a.get(), 1.0), a3 = strip_add(t.a.get(), 2.0);
    strip_refer(t.a.get(), a2, a3);
    strip_refer(t.a.get(), a3, a2);
    strip_add(t.b.get(), 5.0);
    strip_add(t.b.get(), 7.0);
    const int b3 = strip_add(t.b.get(), 1.0), b4 = strip_add(t.b.get(), 2.0);
    strip_refer(t.b.get(), b3, b4);
    strip_refer(t.b.get(), b4, b3);
    ASSERT_NE(banding_strip_id_get(t.a.get(), a3), banding_strip_id_get(t.b.get(), b4));
    EXPECT_EQ(banding_strip_compare(t.a.get(), a2, t.b.get(), b3, nullptr), 0);
    const EntityCompare pair{t.a.get(), t.b.get(), 41, a2, b3, 0, 0, nullptr};
    EXPECT_EQ(model_entity_compare(&pair), 0);
    // The strip referred to decides once it differs.
    ASSERT_EQ(banding_strip_attr_set_double(t.b.get(), b4, BANDING_KEY_THICKNESS, 3.0), 0);
    EXPECT_LT(banding_strip_compare(t.a.get(), a2, t.b.get(), b3, nullptr), 0);
    EXPECT_GT(banding_strip_compare(t.b.get(), b3, t.a.get(), a2, nullptr), 0);
    EXPECT_LT(model_entity_compare(&pair), 0);
}

// A material with its texture and bump map at the file reference of that path.
int textured_material(ProjectModel* m, const char16_t* name, const char16_t* path)
{
    int f = 0, i = 0;
    EXPECT_EQ(fileref_find_or_add(m, &f, path), 0);
    EXPECT_EQ(mat_add(m, &i, 1), 0);
    EXPECT_EQ(mat_name_set(m, i, name), 0);
    EXPECT_EQ(mat_texture_asset_set(m, i, fileref_id_from_index(m, f)), 0);
    EXPECT_EQ(mat_bumpmap_asset_set(m, i, fileref_id_from_index(m, f)), 0);
    return i;
}

// Two materials whose texture and bump map name one file, under id 2 in one model and id 1
// in the other, are the same material.
TEST(AttrCompare, MaterialTexturesCompareByTheFileTheyName)
{
    TwoModels t;
    textured_material(t.a.get(), u"lib\\Other", u"/x/other.jpg");
    const int a = textured_material(t.a.get(), u"lib\\Wood", u"/x/tex.jpg");
    int extra = 0;
    ASSERT_EQ(mat_add(t.b.get(), &extra, 1), 0);
    const int b = textured_material(t.b.get(), u"lib\\Wood", u"/x/tex.jpg");
    ASSERT_EQ(mat_texture_asset_get(t.a.get(), a), 2);
    ASSERT_EQ(mat_texture_asset_get(t.b.get(), b), 1);
    const EntityCompare pair{t.a.get(), t.b.get(), 28, a, b, 0, 0, nullptr};
    EXPECT_EQ(model_entity_compare(&pair), 0);
    EXPECT_EQ(mat_compare(t.a.get(), a, t.b.get(), b, nullptr), 0);
    // Another file under the same id is another material.
    ASSERT_EQ(fileref_url_set(t.b.get(), 1, u"file:///x/wood.jpg"), 0);
    EXPECT_NE(model_entity_compare(&pair), 0);
    EXPECT_EQ(model_entity_compare(&pair), -mat_compare(t.b.get(), b, t.a.get(), a, nullptr));
}

int renumber(ProjectModel*, int kind, int id, int, void*) { return kind == 21 ? 100 - id : id; }

TEST(AttrRefs, DefinitionKeysAreRenumberedAndResorted)
{
    auto m = std::make_unique<ProjectModel>();
    int i = 0;
    ASSERT_EQ(attr_def_add(m.get(), &i, 1), 0);
    AttrStore* store = attrstore_of_kind(m.get(), 21);
    attrstore_add_double(store, 1, -3, 0, 3.0, 0);   // becomes -97
    attrstore_add_double(store, 1, -90, 0, 90.0, 0);  // becomes -10
    attrstore_add_double(store, 1, 3, 0, 0.5, 0);
    attrstore_refs_visit(m.get(), 21, 1, renumber, nullptr);
    double x = 0;
    EXPECT_EQ(attrstore_get_double(store, 1, -97, &x), 0);
    EXPECT_EQ(x, 3.0);
    EXPECT_EQ(attrstore_get_double(store, 1, -10, &x), 0);
    EXPECT_EQ(x, 90.0);
    EXPECT_EQ(attrstore_get_double(store, 1, 3, &x), 0);
    model_free_all(m.get());
}

}  // namespace

namespace {

struct Call {
    int kind, id, owner;
    bool operator==(const Call& o) const { return kind == o.kind && id == o.id && owner == o.owner; }
};

int record_and_shift(ProjectModel*, int kind, int id, int owner, void* user)
{
    static_cast<std::vector<Call>*>(user)->push_back({kind, id, owner});
    return id + 1000;
}

}  // namespace

// Each reference triple of an entity goes to the visitor as (kind, id, owner id) and then
// its owner id as a reference of the kind's owner kind (kind 0 when the kind has none);
// both results are written back.
TEST(AttrRefs, TriplesHandOverTheReferenceAndThenItsOwner)
{
    auto m = std::make_unique<ProjectModel>();
    AttrStore* store = attrstore_of_kind(m.get(), 4);
    ASSERT_EQ(attrstore_resize(store, 3), 0);
    ASSERT_EQ(attrstore_add_ref(store, 1, 40, 0, 28, 9, 0), 0);  // another part's reference
    ASSERT_EQ(attrstore_add_ref(store, 2, 40, 0, 1, 7, 55), 0);  // a point of part 55
    ASSERT_EQ(attrstore_add_ref(store, 2, 41, 0, 22, 5, 66), 0); // a reference point of group 66
    ASSERT_EQ(attrstore_add_ref(store, 2, 42, 0, 28, 3, 0), 0);  // a material
    std::vector<Call> calls;
    attrstore_ref_triples_visit(m.get(), 4, 2, record_and_shift, &calls);
    EXPECT_EQ(calls, (std::vector<Call>{{1, 7, 55}, {4, 55, 0}, {22, 5, 66}, {6, 66, 0}, {28, 3, 0}, {0, 0, 0}}));
    calls.clear();
    attrstore_ref_triples_visit(m.get(), 4, 2, record_and_shift, &calls);
    EXPECT_EQ(calls, (std::vector<Call>{{1, 1007, 1055}, {4, 1055, 0}, {22, 1005, 1066}, {6, 1066, 0}, {28, 1003, 1000},
                                        {0, 1000, 0}}));
    model_free_all(m.get());
}
