// Table cells and their values: quantities, indentation, aggregation, maps, rounding,
// sort order and formatting.
#include "album/tablevalue.h"
#include "model/fmtvalue.h"
#include "model/header.h"
#include "plistfix.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string text_of(const Variant& v) { return (v.flags & VARIANT_TEXT) && v.text ? v.text : u""; }

TEST(TableCell, QuantityFollowsAggregationAndGroups)
{
    PlistModel m;
    m.groups({0}, {1});
    attr_group_multiplier_set(m, 1, 3);
    const int p = m.part(u"Door", 2, 1);
    const int a = m.list({{1, 7, 0, 1, 0}, {1, 7, 0, -1, 0}}, PLIST_HIERARCHICAL);
    ASSERT_EQ(plist_evaluate(m, a), 0);
    PartsListRow* row = plist_row_find(m, a, 4, attr_part_pid_get(m, p));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(plist_cell_text(m, a, 1, row), u"6");
    EXPECT_EQ(plist_cell_text(m, a, 2, row), u"2");

    // An open group of quantity 1 shows no quantity; the tree name indents by depth.
    PlistModel n;
    n.groups({0});
    const int q = n.part(u"Side", 1, 1);
    const int b = n.list({{1, 7, 0, -1, 0}, {49, 0, 0, 0, 0}}, PLIST_HIERARCHICAL);
    ASSERT_EQ(plist_evaluate(n, b), 0);
    PartsListRow* group = plist_row_find(n, b, 6, 10);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(plist_cell_text(n, b, 1, group), u"");
    EXPECT_EQ(plist_cell_text(n, b, 2, plist_row_find(n, b, 4, attr_part_pid_get(n, q))), u"  Side");
    attr_name_set(n, 6, 1, u"Carcass");
    EXPECT_EQ(plist_cell_text(n, b, 2, group), u"Carcass");
    Variant v{};
    EXPECT_EQ(table_cell_compute_at(n, &v, b, 3, group, 1, 0, 0), -2);
    EXPECT_EQ(table_cell_compute_at(n, &v, b, 1, nullptr, 1, 0, 0), -2);
}

TEST(TableCell, AverageAndSumOverMergeRuns)
{
    PlistModel m;
    m.groups({0}, {1});
    const int p1 = m.part(u"A", 1, 1), p2 = m.part(u"A", 1, 1), p3 = m.part(u"B", 2, 1);
    attr_kind_weight_set(m, 4, p1, 3);
    attr_kind_weight_set(m, 4, p2, 3);
    attr_kind_weight_set(m, 4, p3, 6);
    const int a = m.list({{3, 0, 0, 0, 0}, {1035, 5, 1, 1, 0}, {1035, 5, 2, 2, 0}});
    ASSERT_EQ(plist_evaluate(m, a), 0);
    PartsListRow* group = plist_row_find(m, a, 6, 10);
    // The run of two A counts once with its quantity 2: 3*2 + 6*2 = 18.
    EXPECT_EQ(plist_cell_text(m, a, 2, group), u"18.0");
    // Weighted by the quantities 2 and 2: (3*2 + 6*2) / 4 = 4.5.
    EXPECT_EQ(plist_cell_text(m, a, 3, group), u"4.50");
}

// A weighted average over children whose quantities sum to 0 has no value. Evaluated
// quantities are positive, and their products reach 0 only by underflow down a deep chain
// of groups: the children's quantities are set to 0 here instead.
TEST(TableCell, AverageOverNoQuantityIsEmpty)
{
    PlistModel m;
    m.groups({0, 0}, {1, 1});
    const int counted = m.part(u"A", 1, 1), none = m.part(u"B", 1, 2), nothing = m.part(u"C", 1, 2);
    attr_kind_weight_set(m, 4, counted, 3);
    attr_kind_weight_set(m, 4, none, 5);
    attr_kind_weight_set(m, 4, nothing, 7);
    const int a = m.list({{3, 0, 0, 0, 0}, {1035, 5, 2, 2, 0}});
    ASSERT_EQ(plist_evaluate(m, a), 0);
    EXPECT_EQ(plist_cell_text(m, a, 2, plist_row_find(m, a, 6, 10)), u"3.00");
    PartsListRow* empty = plist_row_find(m, a, 6, 20);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(plist_cell_text(m, a, 2, empty), u"6.00");
    for (int p : {none, nothing}) plist_row_find(m, a, 4, attr_part_pid_get(m, p))->own_quantity = 0;
    EXPECT_EQ(plist_cell_text(m, a, 2, empty), u"");
    Variant v{};
    table_cell_compute_at(m, &v, a, 2, empty, 1, 0, 0);
    EXPECT_EQ(v.flags & (VARIANT_NUMBER | VARIANT_TEXT), 0);
    mem_variant_free(&v, nullptr);
}

TEST(TableValue, MapsRoundingOrderAndText)
{
    PlistModel m;
    const char16_t* keys[] = {u"B", u"A"};
    const double numbers[] = {2.0, 1.5};
    Variant map{};
    ASSERT_EQ(table_value_set_map(&map, 2, keys, numbers), 0);
    char16_t buf[128];
    EXPECT_EQ(table_value_format(m, &map, 2, 1, 0, 0, buf, 128), 1);
    EXPECT_EQ(text_of(map), u"{A = 1.5; B = 2.0}");
    mem_variant_free(&map, nullptr);

    // Rounding to the nearest, halves away from zero; negative decimals round to tens, hundreds.
    const struct {
        double value;
        int decimals;
        double rounded;
    } rounding[] = {{1234, -2, 1200}, {1267, -2, 1300}, {2.46, 1, 2.5}, {-2.46, 1, -2.5},
                    {2.5, 0, 3},      {-2.5, 0, -3},    {0.6, 0, 1},    {2.44, 1, 2.4}};
    for (const auto& r : rounding) {
        Variant n{VARIANT_NUMBER, r.value, nullptr, nullptr};
        EXPECT_EQ(table_value_round(&n, r.decimals), 0);
        EXPECT_DOUBLE_EQ(n.number, r.rounded) << r.value << " at " << r.decimals;
    }
    // Sorting compares the rounded numbers: 2.6 and 3.4 are both 3 at 0 decimals.
    const struct {
        double a, b;
        int decimals, order;
    } sorted[] = {{2.6, 3.4, 0, 0}, {2.4, 2.6, 0, -1}, {1.96, 2.04, 1, 0}, {3.4, 2.6, 0, 0}, {2.6, 2.4, 0, 1}};
    for (const auto& r : sorted) {
        Variant x{VARIANT_NUMBER, r.a, nullptr, nullptr}, y{VARIANT_NUMBER, r.b, nullptr, nullptr};
        EXPECT_EQ(table_value_compare_sorted(&x, &y, r.decimals), r.order) << r.a << " " << r.b;
    }

    Variant ten{VARIANT_NUMBER, 10, nullptr, nullptr};
    Variant nine{VARIANT_TEXT, 0, const_cast<char16_t*>(u"9"), nullptr};
    EXPECT_GT(table_value_compare_sorted(&ten, &nine, 0), 0);
    EXPECT_LT(table_value_compare_sorted(&nine, &ten, 0), 0);
    Variant empty{};
    EXPECT_GT(table_value_compare_sorted(&empty, &nine, 0), 0);
    Variant b10{VARIANT_TEXT, 0, const_cast<char16_t*>(u"b10"), nullptr};
    Variant B2{VARIANT_TEXT, 0, const_cast<char16_t*>(u"B2"), nullptr};
    EXPECT_GT(table_value_compare_sorted(&b10, &B2, 0), 0);
    EXPECT_NE(table_value_compare(&b10, &B2), 0);

    // One value is read: a comma ends it.
    Variant comma{VARIANT_TEXT, 0, const_cast<char16_t*>(u"2,5"), nullptr};
    EXPECT_EQ(table_value_format(m, &comma, 1, 2, 0, 0, buf, 128), 0);
    EXPECT_EQ(text_of(comma), u"2.00");
    mem_variant_free(&comma, nullptr);
    Variant word{VARIANT_TEXT, 0, const_cast<char16_t*>(u"Oak"), nullptr};
    EXPECT_EQ(table_value_format(m, &word, 1, 2, 0, 0, buf, 128), 1);
    EXPECT_EQ(text_of(word), u"Oak");
    Variant point{VARIANT_TEXT, 0, const_cast<char16_t*>(u"2.5"), nullptr};
    EXPECT_EQ(table_value_format(m, &point, 1, 2, 0, 0, buf, 128), 0);
    EXPECT_EQ(text_of(point), u"2.50");
    mem_variant_free(&point, nullptr);

    // Aggregation of maps merges by key; a text adds nothing to an empty accumulator.
    Variant acc{}, more{};
    const char16_t* k2[] = {u"A", u"C"};
    const double v2[] = {1.0, 4.0};
    ASSERT_EQ(table_value_set_map(&more, 2, k2, v2), 0);
    EXPECT_EQ(table_value_aggregate(&acc, &nine, 1), 1);
    ASSERT_EQ(table_value_aggregate(&acc, &more, 1), 0);
    ASSERT_EQ(table_value_aggregate(&acc, &more, 1), 0);
    EXPECT_EQ(table_value_format(m, &acc, 1, 0, 0, 0, buf, 128), 1);
    EXPECT_EQ(text_of(acc), u"{A = 2; C = 8}");
    mem_variant_free(&acc, nullptr);
    mem_variant_free(&more, nullptr);
}

// Numbers aggregate by mode: 1 and 2 sum, 3 keeps the smaller, 4 the larger, whichever
// comes first.
TEST(TableValue, NumbersAggregateBySumMinimumAndMaximum)
{
    const struct {
        double first, second;
        int mode;
        double want;
    } rows[] = {
        {5, 3, 1, 8}, {5, 3, 2, 8}, {5, 3, 3, 3}, {3, 5, 3, 3}, {5, 3, 4, 5}, {3, 5, 4, 5},
    };
    for (const auto& r : rows) {
        Variant acc{}, a{VARIANT_NUMBER, r.first, nullptr, nullptr}, b{VARIANT_NUMBER, r.second, nullptr, nullptr};
        ASSERT_EQ(table_value_aggregate(&acc, &a, r.mode), 0);
        ASSERT_EQ(table_value_aggregate(&acc, &b, r.mode), 0);
        EXPECT_EQ(acc.number, r.want) << "aggregate(" << r.first << ", " << r.second << ", mode " << r.mode << ")";
        mem_variant_free(&acc, nullptr);
    }
}

// Numeric cells typed as texts are evaluated as expressions; lengths, areas and
// volumes in the project unit, other numbers without one (unit words then in mm).
TEST(TableValue, CellTextsEvaluateAsExpressions)
{
    PlistModel m;
    model_unit_set(m, u"cm");
    struct Case {
        const char16_t* text;
        int kind;
        int result;
        double number;
    } cases[] = {
        {u"100+50", 1, 0, 150}, {u"2*(3+1)", 0, 0, 8},  {u"1m", 2, 0, 100}, {u"1m", 3, 0, 100},
        {u"1m", 4, 0, 100},     {u"1m", 1, 0, 1000},    {u"1m", 5, 0, 1000}, {u"Oak", 1, -2, 0},
        {u"", 1, -2, 0},        {u"1 +", 2, -2, 0},
    };
    for (const auto& c : cases) {
        Variant v{VARIANT_TEXT, 0, const_cast<char16_t*>(c.text), nullptr};
        EXPECT_EQ(table_value_to_number(m, &v, c.kind), c.result) << int(c.kind);
        if (c.result == 0) {
            EXPECT_EQ(v.flags & (VARIANT_NUMBER | VARIANT_TEXT), VARIANT_NUMBER);
            EXPECT_DOUBLE_EQ(v.number, c.number) << int(c.kind);
        } else {
            EXPECT_EQ(v.flags, VARIANT_TEXT);
        }
        mem_variant_free(&v, nullptr);
    }
    Variant number{VARIANT_NUMBER, 7, nullptr, nullptr}, empty{};
    EXPECT_EQ(table_value_to_number(m, &number, 2), 1);
    EXPECT_EQ(number.number, 7);
    EXPECT_EQ(table_value_to_number(m, &empty, 2), -2);
}

// A numeric column reads a part's text as an expression: the second part, named "100+50",
// shows 150; the first, named as text, stays text.
TEST(TableCell, NumericColumnEvaluatesItsCellText)
{
    PlistModel m;
    m.groups({0});
    const int side = m.part(u"Side", 1, 1);
    const int sum = m.part(u"100+50", 1, 1);
    const int a = m.list({{3, 1, 0, 0, 0}});
    ASSERT_EQ(plist_evaluate(m, a), 0);
    PartsListRow* row = plist_row_find(m, a, 4, attr_part_pid_get(m, sum));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(plist_cell_text(m, a, 1, row), u"150");
    Variant v{};
    ASSERT_EQ(table_cell_compute_at(m, &v, a, 1, row, 1, 0, 0), 0);
    EXPECT_EQ(v.flags & (VARIANT_NUMBER | VARIANT_TEXT), VARIANT_NUMBER);
    EXPECT_EQ(v.number, 150);
    mem_variant_free(&v, nullptr);
    PartsListRow* text_row = plist_row_find(m, a, 4, attr_part_pid_get(m, side));
    ASSERT_NE(text_row, nullptr);
    EXPECT_EQ(plist_cell_text(m, a, 1, text_row), u"Side");
}

TEST(TableValue, FormatsAnAttributeByItsRegistryEntry)
{
    PlistModel m;
    // Values whose text changes with the number of decimals: the registry's decimals of
    // each attribute round them, and trailing zeros go.
    const struct {
        int attr;  // 1035 weight: 3 decimals; 10 smoothness angle: 1
        double value;
        const char16_t* text;
    } rows[] = {
        {1035, 2.5, u"2.5"},        {1035, 1.23456, u"1.235"}, {1035, 0.1004, u"0.1"},
        {1035, 7.0, u"7"},          {10, 1.26, u"1.3"},        {10, 22.04, u"22"},
        {10, 0.75, u"0.8"},
    };
    for (const auto& r : rows) {
        Variant v{VARIANT_NUMBER, r.value, nullptr, nullptr};
        char16_t buf[128];
        EXPECT_EQ(table_cell_format_attr_value(m, &v, r.attr, buf, 128), 0) << r.attr << " " << r.value;
        EXPECT_EQ(text_of(v), r.text) << r.attr << " " << r.value;
    }
}

TEST(NaturalOrder, FoldsCaseWidthAndKana)
{
    const struct {
        const char16_t *a, *b;
        int order;
    } rows[] = {
        {u"B2", u"b10", -1},        {u"\u00C4x", u"\u00E4x", 0},     {u"\uFF21\uFF12", u"a10", -1},
        {u"\u3042", u"\u30A2", 0},   {u"x007", u"x7", 0},             {u"Part 9", u"part 10", -1},
    };
    for (const auto& r : rows) EXPECT_EQ(fmt_compare_natural(r.a, r.b), r.order) << int(r.a[0]);
}

}  // namespace
