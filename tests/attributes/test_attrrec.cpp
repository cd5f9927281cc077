// Record views of multi-valued keys, cross-model comparison with references, and the
// reference visitor.
#include <gtest/gtest.h>

#include "appearance/mat.h"
#include "attributes/attrdefs.h"
#include "attributes/attrpart.h"
#include "attributes/attrrec.h"
#include "attributes/attrstore.h"
#include "model/model.h"
#include "support/failalloc.h"

#include <memory>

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
    EXPECT_EQ(model_entity_compare(&context), mat_compare(ma.get(), 1, mb.get(), 1));
    // The pair in progress (here in exchanged order) answers equal, whatever the materials hold.
    attrstore_add_double(attrstore_of_kind(ma.get(), 28), 1, 5, 0, 1.0, 0);
    EntityCompare inner{mb.get(), ma.get(), 28, 1, 1, 0, 0, &context};
    EXPECT_NE(mat_compare(ma.get(), 1, mb.get(), 1), 0);
    EXPECT_EQ(model_entity_compare(&inner), 0);
    EntityCompare missing{ma.get(), mb.get(), 28, 1, 0, 0, 0, nullptr};
    EXPECT_GT(model_entity_compare(&missing), 0);
    model_free_all(ma.get());
    model_free_all(mb.get());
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
