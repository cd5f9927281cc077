/*
 * Exercises the growable lists: growth, editing, set operations, copies, and behaviour when memory
 * runs out. Most lists keep their items in slots 1 to count, with last as the highest allocated
 * index, and an all-zero struct is a valid empty list. Calls that add an item return the new
 * count, or a negative code on failure, after which the old content must still be there. FailAlloc
 * refuses chosen requests within its scope, and each test releases its lists through the matching
 * free function.
 */
#include "core/list.h"
#include "core/listpair.h"
#include "core/listrec.h"
#include "core/liststr.h"
#include "core/memheap.h"
#include "core/geomarray.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The caller owns the result and releases it with list_int_free.
IntList make_list(std::initializer_list<int> values)
{
    IntList l{};
    for (int v : values) list_int_append(v, &l);
    return l;
}

std::vector<int> items(const IntList& l)
{
    // Slot 0 is skipped. The test on count also keeps an empty list's null array out of the
    // pointer arithmetic.
    return l.count > 0 ? std::vector<int>(l.items + 1, l.items + 1 + l.count) : std::vector<int>{};
}

// A list with exactly `slots` allocated slots (indexes 0..slots-1) and `count` items 1..count.
IntList sized_list(int slots, int count)
{
    // Bypasses the growth rule, so a test can start from sizes that appending would not produce.
    // Items are 10, 20, 30 and so on, and the rest stays zero from calloc.
    IntList l{};
    if (slots > 0) {
        l.items = static_cast<int32_t*>(mem_heap_calloc(size_t(slots), sizeof(int32_t)));
        l.last = slots - 1;
    }
    l.count = count;
    for (int i = 1; i <= count && i < slots; ++i) l.items[i] = i * 10;
    return l;
}

// Compares instead of subtracting, which could overflow for values far apart.
int cmp_int(int32_t x, int32_t y) { return x < y ? -1 : (x > y ? 1 : 0); }

// Keeps a null pointer distinct from an empty text, a difference several string tests check.
std::u16string text_of(const char16_t* s) { return s ? std::u16string(s) : std::u16string(u"<null>"); }

} // namespace

TEST(List, GrowthRuleOverAFailingAllocator)
{
    // fail_at is the number of the request to refuse, with 0 for none, and sticky refuses those
    // after it too. want_last is an index, so 31 stands for 32 slots. Refused requests count in
    // want_allocations.
    struct Case {
        const char* name;
        int slots, count;
        long fail_at;
        bool sticky;
        int want_result, want_last;
        long want_allocations;
    };
    // The figures fit one rule: an append wants last to be at least count + 11. With last 20, a
    // count of 9 needs 20 and fits, while 10 needs 21 and grows. When doubling 40 slots is
    // refused, the second request asks only for what is needed: 30 + 11 = 41.
    const Case cases[] = {
        {"all-zero list", 0, 0, 0, false, 1, 31, 1},
        {"21 slots, count 9: room enough", 21, 9, 0, false, 10, 20, 0},
        {"21 slots, count 10: grows to 32", 21, 10, 0, false, 11, 31, 1},
        {"40 slots, count 30: doubles to 80", 40, 30, 0, false, 31, 79, 1},
        {"doubling refused, exact size accepted", 40, 30, 1, false, 31, 41, 2},
        {"both refused", 40, 30, 1, true, -8001, 39, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntList l = sized_list(c.slots, c.count);
        // Taken before the call, to show that a failed append leaves the items as they were.
        std::vector<int> before = items(l);
        {
            // The scope ends the refusals before the list is examined and freed.
            FailAlloc f(c.fail_at, c.sticky);
            EXPECT_EQ(c.want_result, list_int_append(77, &l));
            EXPECT_EQ(c.want_allocations, f.allocations());
        }
        EXPECT_EQ(c.want_last, l.last);
        if (c.want_result > 0) {
            EXPECT_EQ(c.count + 1, l.count);
            EXPECT_EQ(77, l.items[l.count]);
            EXPECT_EQ(0, l.items[0]);
            // Slots above count must read as zero after growth, old and new alike.
            for (int i = l.count + 1; i <= l.last; ++i) ASSERT_EQ(0, l.items[i]) << "slot " << i;
        } else {
            EXPECT_EQ(before, items(l));
        }
        list_int_free(&l);
        EXPECT_EQ(nullptr, l.items);
        EXPECT_EQ(0, l.last);
    }

    // The count limit: nothing is allocated, nothing changes.
    IntList huge{0x7ffffff4, 0, nullptr};
    FailAlloc counting;
    // 0x7ffffff4 + 11 is just 0x7fffffff, the largest int. The append stops here, before the null
    // array is touched.
    EXPECT_EQ(-8002, list_int_append(1, &huge));
    EXPECT_EQ(0x7ffffff4, huge.count);
    // The same limit is reported by push with the other code, -8001.
    EXPECT_EQ(-8001, list_int_push(1, &huge));
    EXPECT_EQ(0, counting.allocations());
    int32_t* p = nullptr;
    int32_t last = 0;
    EXPECT_EQ(-8002, list_reserve_int(&p, &last, 0x7fffffff));
    // A request for nothing succeeds without allocating, so p stays null.
    EXPECT_EQ(0, list_reserve_int(&p, &last, 0));
    EXPECT_EQ(nullptr, p);
}

TEST(List, ParallelListKeepsSharedLastWhenOneArrayFails)
{
    IntPairList l{};
    {
        FailAlloc f(2, true);  // first array grows, second refuses both sizes
        EXPECT_EQ(-8001, list_intpair_append(1, 2, &l));
    }
    EXPECT_EQ(0, l.count);
    // The first array has grown already, but the shared last may only move once both arrays reach
    // it. A last of 31 here would vouch for slots in the null second array.
    EXPECT_EQ(0, l.last);
    EXPECT_NE(nullptr, l.first);
    EXPECT_EQ(nullptr, l.second);
    // The retry works from the uneven state left behind: one array grown, the other absent.
    EXPECT_EQ(1, list_intpair_append(1, 2, &l));
    EXPECT_EQ(31, l.last);
    EXPECT_EQ(2, l.second[1]);
    list_intpair_free(&l);

    // Arrays already larger than the shared last: the smallest reached wins.
    MixedList5 m{};
    // The 22nd append finds count 21, needs last 32 and doubles the 32 slots, hence 63. Item 25
    // was added with i = 24.
    for (int i = 0; i < 25; ++i) ASSERT_EQ(i + 1, list_mixed5_append(i, -i, i, 0.5 * i, -i, &m));
    EXPECT_EQ(63, m.last);
    EXPECT_EQ(-24.0, m.pairs[25].second);
    EXPECT_EQ(12.0, m.values[25]);
    list_arrays4_free(&m);
    EXPECT_EQ(nullptr, m.pairs);

    IntTripleList t{};
    EXPECT_EQ(1, list_inttriple_append(4, 5, 6, &t));
    // This list counts from 0: the first item lies at index 0 although the append returned 1.
    EXPECT_EQ(4, t.a[0]);
    EXPECT_EQ(6, t.c[0]);
    list_inttriple_free(&t);
}

TEST(List, IntListOperations)
{
    // Builds a list, applies op, then compares both the remaining items and the returned number.
    // Operations without a result return 0 themselves.
    auto run = [&](const char* name, std::initializer_list<int> start, auto op, std::vector<int> want,
                   int want_result = 0) {
        IntList l = make_list(start);
        int r = op(&l);
        EXPECT_EQ(want, items(l)) << name;
        EXPECT_EQ(want_result, r) << name;
        // The name of the case selects this check, so removal cases must begin with remove_at. The
        // slot behind the last item must be zero, also when the index was out of range and nothing
        // was removed.
        if (std::strncmp(name, "remove_at", 9) == 0) {
            EXPECT_EQ(0, l.items[l.count + 1]) << name << ": vacated slot";
        }
        list_int_free(&l);
    };
    run("remove_at 0", {1, 2, 3}, [](IntList* l) { list_int_remove_at(0, l); return 0; }, {1, 2, 3});
    run("remove_at count+1", {1, 2, 3}, [](IntList* l) { list_int_remove_at(4, l); return 0; }, {1, 2, 3});
    run("remove_at last", {1, 2, 3}, [](IntList* l) { list_int_remove_at(3, l); return 0; }, {1, 2});
    run("remove_at first", {1, 2, 3}, [](IntList* l) { list_int_remove_at(1, l); return 0; }, {2, 3});
    // Position count + 1 appends. Positions outside 1 to count + 1 return 0 and change nothing.
    run("insert_at count+1", {1, 2, 3}, [](IntList* l) { return list_int_insert_at(9, 4, l); }, {1, 2, 3, 9}, 4);
    run("insert_at count+2", {1, 2, 3}, [](IntList* l) { return list_int_insert_at(9, 5, l); }, {1, 2, 3});
    run("insert_at 0", {1, 2, 3}, [](IntList* l) { return list_int_insert_at(9, 0, l); }, {1, 2, 3});
    run("insert_at 1", {1, 2, 3}, [](IntList* l) { return list_int_insert_at(9, 1, l); }, {9, 1, 2, 3}, 4);
    run("insert_at into empty", {}, [](IntList* l) { return list_int_insert_at(9, 1, l); }, {9}, 1);
    // The old content is replaced, not extended, and both bounds are included. A range with its
    // start above its end leaves the list empty.
    run("fill_range empty", {7, 7}, [](IntList* l) { return list_int_fill_range(5, 3, l); }, {});
    run("fill_range", {7}, [](IntList* l) { return list_int_fill_range(-1, 2, l); }, {-1, 0, 1, 2});
    run("sort_unique", {3, 1, 3, 2}, [](IntList* l) { return list_int_sort_unique(l); }, {1, 2, 3}, 3);
    run("sort_unique signed", {5, -7, 5, 0, -7}, [](IntList* l) { return list_int_sort_unique(l); },
        {-7, 0, 5}, 3);
    run("reverse", {1, 2, 3, 4}, [](IntList* l) { list_int_reverse(l); return 0; }, {4, 3, 2, 1});
    // Two results packed into one number: the first 5 is at position 2, giving 20, and the missing
    // 6 adds 0.
    run("find", {4, 5, 5}, [](IntList* l) { return list_int_find(5, l) * 10 + list_int_find(6, l); },
        {4, 5, 5}, 20);
    // One entry in the subtracted list removes every equal item, here both 2s.
    run("subtract_sorted", {1, 2, 2, 3}, [](IntList* l) {
        IntList o = make_list({2});
        list_int_subtract_sorted(l, &o, cmp_int);
        list_int_free(&o);
        return 0;
    }, {1, 3});
    // The subtracted list runs out at 5; the 6 behind it must still be moved down and kept.
    run("subtract_sorted tail kept", {1, 5, 6}, [](IntList* l) {
        IntList o = make_list({0, 5});
        list_int_subtract_sorted(l, &o, cmp_int);
        list_int_free(&o);
        return 0;
    }, {1, 6});
    // Neither list is sorted here, and the survivors keep their order.
    run("subtract unsorted", {4, 1, 3, 1, 2}, [](IntList* l) {
        IntList o = make_list({3, 1});
        list_int_subtract(l, &o);
        list_int_free(&o);
        return 0;
    }, {4, 2});
    run("union_sorted", {}, [](IntList* l) {
        IntList a = make_list({1, 3}), b = make_list({1, 2, 3});
        int r = list_int_union_sorted(l, &a, &b, cmp_int);
        list_int_free(&a);
        list_int_free(&b);
        return r;
    }, {1, 2, 3});
    // The union is appended behind 0 and 2, and only values above the last item are taken: 1 is
    // below the 2, 2 equals it, and 4 and 5 are added.
    run("union_sorted onto existing", {0, 2}, [](IntList* l) {
        IntList a = make_list({1, 4}), b = make_list({2, 5});
        int r = list_int_union_sorted(l, &a, &b, cmp_int);
        list_int_free(&a);
        list_int_free(&b);
        return r;
    }, {0, 2, 4, 5});
    // One bit per query: 1 for finding -5, 2 for finding 9, 4 for finding 1. Both ends are found
    // and 1 is not, so 3.
    run("sorted_contains", {-5, 0, 9}, [](IntList* l) {
        return list_int_sorted_contains(-5, l) + 2 * list_int_sorted_contains(9, l) + 4 * list_int_sorted_contains(1, l);
    }, {-5, 0, 9}, 3);
    // Source and target are the same list, so the number of items to copy must be fixed before
    // count starts to rise.
    run("append_all self", {1, 2}, [](IntList* l) { list_int_append_all(l, l); return 0; }, {1, 2, 1, 2});
    run("copy", {8, 8, 8}, [](IntList* l) {
        IntList o = make_list({1, 2});
        int r = list_int_copy(l, &o);
        list_int_free(&o);
        return r;
    }, {1, 2});
    // A source without an array gives -1, and the target is emptied all the same.
    run("copy_checked without array", {8}, [](IntList* l) {
        IntList o{};
        return list_int_copy_checked(l, &o);
    }, {}, -1);
}

TEST(List, InsertKeepsTheListWhenItCannotGrow)
{
    // 21 + 11 is 32, one more than the last index 31.
    IntList l = sized_list(32, 21);  // the next insert must grow
    std::vector<int> before = items(l);
    {
        // Refuses the doubled size and the exact size, so the insert cannot succeed.
        FailAlloc f(1, true);
        EXPECT_EQ(-8001, list_int_insert_at(5, 2, &l));
    }
    EXPECT_EQ(before, items(l));
    EXPECT_EQ(31, l.last);
    list_int_free(&l);

    StringList s{};
    // 21 appends fit in 32 slots; removing one and appending another brings count back to 21, so
    // the insert below has to grow.
    for (int i = 0; i < 21; ++i) list_strings_append(u"x", &s);
    list_strings_remove_at(1, &s);
    list_strings_append(u"y", &s);  // count 21, last 31
    {
        FailAlloc f(1, true);
        EXPECT_EQ(-8001, list_strings_insert_at(u"new", 1, &s));
    }
    EXPECT_EQ(21, s.count);
    // Items must not be moved up before the growth has succeeded; the last one is still in slot
    // 21.
    EXPECT_EQ(u"y", text_of(s.items[21]));
    EXPECT_EQ(u"x", text_of(s.items[1]));
    list_strings_free(&s);
}

TEST(List, StringLists)
{
    StringList s{};
    EXPECT_EQ(1, list_strings_append(u"a", &s));
    // A null text is stored as an empty one.
    EXPECT_EQ(2, list_strings_append(nullptr, &s));
    EXPECT_EQ(u"", text_of(s.items[2]));
    EXPECT_EQ(3, list_strings_insert_at(u"b", 1, &s));
    // The text has to be copied while the source is still valid, since the insert works on the
    // same array. The list is now b, a, an empty text and b.
    EXPECT_EQ(4, list_strings_insert_at(s.items[1], 4, &s));  // a text of the list itself
    // Count is 4, so 5 would be the last valid position.
    EXPECT_EQ(0, list_strings_insert_at(u"z", 6, &s));
    EXPECT_EQ(u"b", text_of(s.items[1]));
    EXPECT_EQ(u"a", text_of(s.items[2]));
    EXPECT_EQ(u"b", text_of(s.items[4]));

    // Index 0, an index above count and a negative one are ignored.
    list_strings_remove_at(0, &s);
    list_strings_remove_at(5, &s);
    list_strings_remove_at(-1, &s);
    EXPECT_EQ(4, s.count);
    list_strings_remove_at(2, &s);
    EXPECT_EQ(3, s.count);
    // The texts above the removed one move down a slot. The old last slot must become null, or the
    // same text would be owned by two slots.
    EXPECT_EQ(nullptr, s.items[4]);
    EXPECT_EQ(u"", text_of(s.items[2]));
    list_strings_append(u"c", &s);  // reuses the vacated slot: nothing freed twice

    // A cleared list keeps its strings until they are replaced or freed.
    list_clear(&s);
    EXPECT_EQ(1, list_strings_insert_at(u"d", 1, &s));
    EXPECT_EQ(2, list_strings_append(u"e", &s));
    list_strings_free(&s);
    EXPECT_EQ(nullptr, s.items);
    EXPECT_EQ(0, s.count);

    FixedStringList f{};
    std::u16string longer(300, u'q');
    EXPECT_EQ(1, list_strings_append_fixed(longer.c_str(), &f));
    EXPECT_EQ(2, list_strings_append_fixed(u"short", &f));
    // 300 characters are cut to 255. The item after it shows that the long text did not run into
    // its neighbour.
    EXPECT_EQ(255u, std::u16string(f.items[1]).size());
    EXPECT_EQ(u"short", std::u16string(f.items[2]));
    // The plain array release is enough here; there are no separate texts to free.
    list_int_free(&f);

    PointLabelList p{};
    EXPECT_EQ(1, list_point_label_append(1, 2, 3, 7, nullptr, &p));
    EXPECT_EQ(2, list_point_label_append(4, 5, 6, 8, u"P2", &p));
    EXPECT_EQ(u"", text_of(p.labels[1]));
    EXPECT_EQ(5.0, p.points[2].y);
    EXPECT_EQ(8, p.values[2]);
    list_strings3_free(&p);

    // A failing text copy leaves a null text; the item counts.
    TextRecordList r{};
    // The third text is null and reads back as empty in the copy below.
    list_rec40_append(1.5, u"a", u"b", nullptr, u"d", &r);
    {
        FailAlloc fa(1);  // no growth needed: the first text copy fails
        EXPECT_EQ(2, list_rec40_append(2.5, u"x", u"y", u"z", u"w", &r));
    }
    EXPECT_EQ(nullptr, r.items[2].texts[0]);
    // Only one request was refused, so the texts after the failed one are copied as usual.
    EXPECT_EQ(u"y", text_of(r.items[2].texts[1]));
    // Starts with three items and receives two, so the copy must replace old texts and cope with
    // an item left over above the new count.
    TextRecordList c{};
    list_rec40_append(9, u"old", u"old", u"old", u"old", &c);
    list_rec40_append(9, u"old", u"old", u"old", u"old", &c);
    list_rec40_append(9, u"old", u"old", u"old", u"old", &c);
    EXPECT_EQ(2, list_rec40_copy(&c, &r));
    EXPECT_EQ(1.5, c.items[1].value);
    EXPECT_EQ(u"", text_of(c.items[1].texts[2]));
    EXPECT_EQ(u"", text_of(c.items[2].texts[0]));  // a null source text copies as empty
    list_rec40_free(&r);
    list_rec40_free(&c);
}

TEST(List, PairLists)
{
    // Lengths 3 and 4 cannot be paired: the call gives -1 and leaves the pair already in out
    // alone. Two empty lists are turned down the same way.
    IntList a = make_list({1, 2, 3}), b = make_list({4, 5, 6, 7});
    IntPairList out{};
    list_intpair_append(9, 9, &out);
    EXPECT_EQ(-1, list_intpair_from_lists(&out, &a, &b));
    EXPECT_EQ(1, out.count);
    EXPECT_EQ(9, out.first[1]);
    IntList empty{};
    EXPECT_EQ(-1, list_intpair_from_lists(&out, &empty, &empty));
    // Drops the 7, so that both lists have three items.
    list_int_remove_at(4, &b);
    {
        // The second request fails after the first was granted. The old pair must survive, so
        // nothing in out may be replaced until both new arrays exist.
        FailAlloc f(2);
        EXPECT_EQ(-8001, list_intpair_from_lists(&out, &a, &b));
    }
    EXPECT_EQ(1, out.count);
    EXPECT_EQ(9, out.second[1]);
    EXPECT_EQ(0, list_intpair_from_lists(&out, &a, &b));
    EXPECT_EQ(3, out.count);
    // Sized for its content and not by the growth rule: five slots for three items, counting the
    // unused slot 0.
    EXPECT_EQ(4, out.last);
    EXPECT_EQ(3, out.first[3]);
    EXPECT_EQ(6, out.second[3]);
    list_int_free(&a);
    list_int_free(&b);

    // Sorted by second (signed), then first (unsigned): -1 is the largest first.
    IntPairList s{};
    const int pairs[][2] = {{5, -3}, {1, 2}, {0x7fffffff, 2}, {-1, 2}, {3, 7}};
    for (const auto& p : pairs) list_intpair_append(p[0], p[1], &s);
    // The order second, first matches the arguments of list_intpair_contains_sorted, the reverse
    // of the append.
    struct Probe {
        int second, first, want;
    };
    // -2 is 0xfffffffe unsigned and falls between the 0x7fffffff and 0xffffffff entries, so that
    // probe must miss. A signed comparison of first would search in the wrong order.
    const Probe probes[] = {{2, -1, 1}, {2, 0x7fffffff, 1}, {2, 1, 1}, {2, 4, 0}, {-3, 5, 1},
                            {7, 3, 1},  {3, 8, 0},          {-4, 5, 0}, {2, -2, 0}};
    for (const Probe& p : probes)
        EXPECT_EQ(p.want, list_intpair_contains_sorted(&s, p.second, p.first)) << p.second << "," << p.first;
    IntPairList none{};
    EXPECT_EQ(0, list_intpair_contains_sorted(&none, 0, 0));

    // Orders by first and then second, both signed, unlike the lookup above. The lists handed to
    // the sorted operations below must follow this order.
    auto cmp4 = [](int32_t f1, int32_t s1, int32_t f2, int32_t s2) {
        if (f1 != f2) return f1 < f2 ? -1 : 1;
        return s1 < s2 ? -1 : (s1 > s2 ? 1 : 0);
    };
    IntPairList x{}, y{}, u{};
    // The repeated (1,2) appears once in the union: (1,1), (1,2), (2,0), (3,0). Subtracting y then
    // removes both copies from x and leaves (1,1) and (3,0).
    for (auto p : {std::pair{1, 1}, {1, 2}, {1, 2}, {3, 0}}) list_intpair_append(p.first, p.second, &x);
    for (auto p : {std::pair{1, 2}, {2, 0}}) list_intpair_append(p.first, p.second, &y);
    list_intpair_union_sorted(&u, &x, &y, cmp4);
    ASSERT_EQ(4, u.count);
    EXPECT_EQ(2, u.first[3]);
    list_intpair_subtract_sorted(&x, &y, cmp4);
    ASSERT_EQ(2, x.count);
    EXPECT_EQ(1, x.second[1]);
    EXPECT_EQ(3, x.first[2]);
    EXPECT_EQ(2, list_intpair_copy(&y, &x));
    // Four pairs plus the two that y has just received from x.
    EXPECT_EQ(6, list_intpair_append_all(&u, &y));

    IntPairListList ll{}, ll2{};
    EXPECT_EQ(1, list_intpairlists_append_copy(&u, &ll));
    // The source is an entry of the list being extended, and the copy must come out complete
    // although it is added to the same array.
    EXPECT_EQ(2, list_intpairlists_append_copy(&ll.items[1], &ll));
    EXPECT_EQ(6, ll.items[2].count);
    // Three entries, so that copying the two of ll leaves one behind that still owns its arrays;
    // the free at the end has to release it as well.
    list_intpairlists_append_copy(&x, &ll2);
    list_intpairlists_append_copy(&x, &ll2);
    list_intpairlists_append_copy(&x, &ll2);
    EXPECT_EQ(2, list_intpairlists_copy(&ll2, &ll));
    EXPECT_EQ(6, ll2.items[2].count);
    list_clear(&ll);  // the cleared entries are released on reuse and on free
    list_intpairlists_append_copy(&x, &ll);
    list_intpairlists_free(&ll);
    list_intpairlists_free(&ll2);
    // list_int_free or a similar call per array is not needed: one call releases both arrays of a
    // pair list.
    for (IntPairList* l : {&s, &x, &y, &u, &out}) list_intpair_free(l);

    DoublePairList d{};
    // Pairs of doubles are released by the same function as pairs of ints.
    EXPECT_EQ(1, list_doublepair_append(0.5, 1.5, &d));
    EXPECT_EQ(1.5, d.second[1]);
    list_intpair_free(&d);
}

TEST(List, RecordListsAndListsOfLists)
{
    RecordList r{};
    unsigned char rec[112];
    for (int i = 0; i < 112; ++i) rec[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(1, list_rec112_append(rec, &r));
    EXPECT_EQ(2, list_rec112_append(rec, &r));
    // Records are addressed in bytes: record 2 starts at 2 * 112, as slot 0 is left unused here
    // too.
    EXPECT_EQ(0, std::memcmp(rec, r.items + 2 * 112, 112));
    list_int_free(&r);
    // The same struct serves another record size only after a free, which clears its array and
    // last; slots laid out for 112 bytes cannot be read as 48.
    EXPECT_EQ(1, list_rec48_append(rec, &r));
    list_int_free(&r);
    EXPECT_EQ(1, list_rec56_append(rec, &r));
    list_int_free(&r);
    EXPECT_EQ(31, list_rec104_reserve(&r, 3));
    // Set by hand, to ask for room without filling records. Fifteen more than 20 need index 35,
    // beyond 31, so the 32 slots double to 64.
    r.count = 20;
    EXPECT_EQ(63, list_rec104_reserve(&r, 15));
    // A byte in the middle of record 36, in the part that was added, must be zero.
    EXPECT_EQ(0, r.items[36 * 104 + 50]);
    list_int_free(&r);

    IntListList ll{};
    IntList a = make_list({1, 2, 3});
    EXPECT_EQ(1, list_intlists_append_copy(&a, &ll));
    EXPECT_EQ(2, list_intlists_append_copy(&ll.items[1], &ll));
    // Two independent copies of three items each.
    EXPECT_EQ(6, list_intlists_total(&ll));
    list_clear(&ll);
    EXPECT_EQ(1, list_intlists_append_copy(&a, &ll));  // the old entry's array is released
    list_intlists_free(&ll);
    list_int_free(&a);

    ListArrays6 six{};
    // Only two of the six pointers are set, so the free has to pass over null ones between them.
    six.arrays[2] = mem_heap_malloc(8);
    six.arrays[5] = mem_heap_malloc(8);
    list_arrays6_free(&six);
    EXPECT_EQ(nullptr, six.arrays[5]);
}

TEST(List, ZeroBasedIntListAndArrayResize)
{
    ZeroBasedIntList z{};
    EXPECT_EQ(1, list_int0_append(42, &z));
    EXPECT_EQ(42, z.items[0]);
    // Capacity is a number of slots, so it is 32 where the other lists report a last of 31.
    EXPECT_EQ(32, z.capacity);
    for (int i = 1; i < 100; ++i) list_int0_append(i, &z);
    EXPECT_EQ(128, z.capacity);
    EXPECT_EQ(99, z.items[99]);
    list_int_free(&z);

    struct Case {
        int capacity;
        // 64 bits wide, so that 0x80000000 arrives as a positive number too large for the capacity
        // and not as a negative one.
        int64_t n;
        int want_result, want_capacity;
    };
    // Growth doubles, with at least 32 slots. Shrinking halves while n is at most a quarter of the
    // capacity: for 1024 and 40 it passes 512 and 256 and stops at 128, as 128 / 4 = 32 is below
    // 40. With 64, a size of 16 still halves and 17 does not. Size 0 gives up the array, and sizes
    // out of range leave it as it was.
    const Case cases[] = {
        {0, 1, 0, 32},       {32, 33, 0, 64},   {40, 41, 0, 80},   {64, 16, 0, 32},  {64, 17, 0, 64},
        {1024, 10, 0, 32},   {1024, 40, 0, 128}, {100, 20, 0, 50},  {128, 0, 0, 0},   {8, -1, -8002, 8},
        {8, int64_t(0x80000000), -8002, 8},
    };
    for (const Case& c : cases) {
        int32_t* items = nullptr;
        int32_t cap = 0;
        if (c.capacity) {
            items = static_cast<int32_t*>(mem_heap_calloc(size_t(c.capacity), sizeof(int32_t)));
            cap = c.capacity;
            // Values start at 1, so a lost item cannot be mistaken for a zeroed slot.
            for (int i = 0; i < c.capacity; ++i) items[i] = i + 1;
        }
        EXPECT_EQ(c.want_result, geom_int_array_resize(&items, &cap, c.n)) << c.capacity << " -> " << c.n;
        EXPECT_EQ(c.want_capacity, cap) << c.capacity << " -> " << c.n;
        // Only items inside the old array, the new array and the requested size must survive; a
        // negative n checks none.
        int keep = std::min<int64_t>(c.n, std::min(c.capacity, c.want_capacity));
        for (int i = 0; i < keep; ++i) ASSERT_EQ(i + 1, items[i]);
        for (int i = c.capacity; i < cap; ++i) ASSERT_EQ(0, items[i]);
        mem_heap_free(items);
    }

    int32_t* items = static_cast<int32_t*>(mem_heap_calloc(40, sizeof(int32_t)));
    int32_t cap = 40;
    {
        // Doubling to 80 is refused and the second request, for exactly 41, is granted.
        FailAlloc f(1);
        EXPECT_EQ(0, geom_int_array_resize(&items, &cap, 41));
    }
    EXPECT_EQ(41, cap);
    {
        FailAlloc f(1, true);
        // The failed growth leaves array and capacity as they were, which the check after this
        // block confirms.
        EXPECT_EQ(-8001, geom_int_array_resize(&items, &cap, 42));
        EXPECT_EQ(0, geom_int_array_resize(&items, &cap, 5));  // refused shrink keeps the array
    }
    EXPECT_EQ(41, cap);
    mem_heap_free(items);
}
