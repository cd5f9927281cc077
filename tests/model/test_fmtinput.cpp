#include "model/fmtinput.h"

#include <gtest/gtest.h>

#include <string>

#include "expr/expreval.h"
#include "model/fmtrecall.h"
#include "model/fmtvalue.h"
#include "model/options.h"
#include "model/optload.h"
#include "model/model.h"
#include "model/params.h"
#include "support/failalloc.h"

namespace {

struct Model {
    ProjectModel* m = nullptr;
    Model()
    {
        model_create(&m, 1);
        opt_read_all(m);
        fmt_recall_clear();
    }
    ~Model()
    {
        model_release(m);
    }
};

}  // namespace

TEST(NumericInput, ValueListsFillLeftOutValues)
{
    Model model;
    struct Case {
        const char16_t* text;
        int flags;
        int result;
        int read;
        double v[3];
    } cases[] = {
        {u"10,,20", 0, 0, 3, {10, 10, 20}}, {u"10,,20", 1, 0, 3, {10, 0, 20}}, {u"5", 0, 0, 1, {5, 5, 5}},
        {u"5", 1, 0, 1, {5, 0, 0}},         {u",5", 0, 1, 2, {0, 0, 0}},       {u"", 0, 1, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        double v[3] = {};
        int read = -1;
        EXPECT_EQ(fmt_values_evaluate(model.m, c.text, v, &read, 3, c.flags, 2, nullptr), c.result);
        EXPECT_EQ(read, c.read);
        if (c.result == 0) {
            for (int i = 0; i < 3; ++i) EXPECT_EQ(v[i], c.v[i]) << i;
        }
    }
    double one = 0;
    EXPECT_EQ(fmt_value_parse_or_default(model.m, 7.5, &one, u"2*3", 2, nullptr), 0);
    EXPECT_EQ(one, 6);
    EXPECT_EQ(fmt_value_parse_or_default(model.m, 7.5, &one, u"((", 2, nullptr), 1);
    EXPECT_EQ(one, 7.5);

    // The project's variant parameters are known to the expressions.
    ASSERT_EQ(params_add(model.m, u"Width", nullptr, 600, 0), 0);
    EXPECT_EQ(fmt_value_parse_or_default(model.m, 7.5, &one, u"Width/2", 2, nullptr), 0);
    EXPECT_EQ(one, 300);
}

// A caller's own parameters join the project's for one evaluation and leave the project
// as it was; the project's come first.
TEST(NumericInput, ExtraParametersJoinTheProjects)
{
    Model model, holder;  // the holder's parameters serve as the caller's list
    ASSERT_EQ(params_add(holder.m, u"W", u"21", 0, 0), 0);
    const VariantParamList& extra = *params_table(holder.m);
    double v = 0;
    int read = -1;
    EXPECT_EQ(fmt_values_evaluate(model.m, u"W*2", &v, &read, 1, 0, 2, &extra), 0);
    EXPECT_EQ(read, 1);
    EXPECT_EQ(v, 42);
    EXPECT_EQ(params_count(model.m), 0);
    EXPECT_EQ(fmt_values_evaluate(model.m, u"W*2", &v, &read, 1, 0, 2, nullptr), 1);  // only while given

    ASSERT_EQ(params_add(model.m, u"Depth", nullptr, 300, 0), 0);
    double one = 0;
    EXPECT_EQ(fmt_value_parse_or_default(model.m, 7.5, &one, u"Depth+W", 2, &extra), 0);
    EXPECT_EQ(one, 321);
    EXPECT_EQ(params_count(model.m), 1);
    // A list the project's cannot be joined with (no memory for the join) reads nothing,
    // and the project's own list stays as it was.
    const long runs = fail_each_allocation([&](long, const FailAlloc& f) {
        double got = 0;
        const int rc = fmt_value_parse_or_default(model.m, 7.5, &got, u"Depth+W", 2, &extra);
        if (f.failures() == 0) {
            EXPECT_EQ(rc, 0);
        }
        EXPECT_EQ(got, rc == 0 ? 321 : 7.5);
        EXPECT_EQ(params_count(model.m), 1);
    });
    EXPECT_GT(runs, 1);
}

TEST(NumericInput, CommaValuesGroupedIntegersAndPrices)
{
    Model model;
    double v = 0;
    unsigned char present = 9;
    EXPECT_EQ(fmt_comma_value_parse(model.m, u"12", &v, &present), 0);
    EXPECT_EQ(fmt_comma_value_parse(model.m, u"12, ", &v, &present), 2);
    EXPECT_EQ(fmt_comma_value_parse(model.m, u"1,0", &v, &present), 0);
    EXPECT_EQ(present, 1);
    EXPECT_EQ(fmt_comma_value_parse(model.m, u"1, 2.5", &v, &present), 1);
    EXPECT_EQ(v, 2.5);

    EXPECT_EQ(fmt_int_parse_grouped(model.m, u"1'234'567"), 1234567);
    opt_want_separators_set(model.m, 0);
    EXPECT_EQ(fmt_int_parse_grouped(model.m, u"1'234'567"), 1);

    struct Price {
        const char16_t* in;
        int kind;
        double value;
        const char16_t* text;
    } prices[] = {
        {u" 12,5 m2 ", 3, 12.5, u"12.5 / m²"}, {u"?", 5, 0, u"Upon request"}, {u"12,50", 1, 12.5, u"12.5 "},
        {u"3 sqft", 3, 3, u"3 / ft²"},          {u"7 xyz", 0, 7, u"7 "},          {u"2 cm", 4, 2, u"2 / m³"},
    };
    for (const Price& p : prices) {
        int kind = -1;
        double value = -1;
        EXPECT_EQ(std::u16string(fmt_price_text_parse(p.in, &kind, &value)), p.text);
        EXPECT_EQ(kind, p.kind);
        EXPECT_EQ(value, p.value);
    }
    // A huge number never writes past the 128-unit result.
    std::u16string big(300, u'9');
    int kind = 0;
    const char16_t* text = fmt_price_text_parse((big + u" ft3").c_str(), &kind, &v);
    EXPECT_LT(std::u16string(text).size(), 128u);
}

TEST(NumericInput, RecallStoreTagsAndExactValues)
{
    Model model;
    std::u16string a(fmt_value_text(model.m, 12.3456, 2, 1, nullptr, 0, 1, 0, 1, 1));
    EXPECT_EQ(a, u"12.35`");
    std::u16string b(fmt_value_text(model.m, 12.3512, 2, 1, nullptr, 0, 1, 0, 1, 1));
    EXPECT_EQ(b, u"12.35`a");
    EXPECT_EQ(std::u16string(fmt_value_text(model.m, 12.3456, 2, 1, nullptr, 0, 1, 0, 1, 1)), u"12.35`");
    EXPECT_EQ(std::u16string(fmt_value_text(model.m, 7.4, 0, 1, nullptr, 0, 1, 0, 1, 1)), u"7.`");
    EXPECT_EQ(std::u16string(fmt_value_text(model.m, 2.5, 2, 1, nullptr, 0, 1, 0, 1, 1)), u"2.5");  // exact
    EXPECT_DOUBLE_EQ(fmt_recall_exact(-12.35, u"a"), -12.3512);
    EXPECT_DOUBLE_EQ(fmt_recall_exact(12.35, u""), 12.3456);
    EXPECT_EQ(fmt_recall_exact(-12.35, u"ab"), -12.35);
    EXPECT_EQ(fmt_recall_exact(-12.35, u"m"), -12.35);  // a unit word is never a tag

    // A ninth different exact value takes the tag of the oldest of the eight.
    for (int i = 2; i <= 7; ++i) fmt_value_text(model.m, 12.35 + i * 0.0005, 2, 1, nullptr, 0, 1, 0, 1, 1);
    std::u16string ninth(fmt_value_text(model.m, 12.3489, 2, 1, nullptr, 0, 1, 0, 1, 1));
    EXPECT_EQ(ninth, u"12.35`a");  // "" was refreshed above, so "a" is the oldest
    EXPECT_DOUBLE_EQ(fmt_recall_exact(12.35, u"a"), 12.3489);

    // A value within 0.01 x 2^-20 of a known one is that value: its tag, and the exact
    // value first remembered.
    EXPECT_EQ(std::u16string(fmt_value_text(model.m, 12.3489 + 4e-9, 2, 1, nullptr, 0, 1, 0, 1, 1)), u"12.35`a");
    EXPECT_EQ(fmt_recall_exact(12.35, u"a"), 12.3489);
    // Other shown values keep theirs.
    EXPECT_EQ(fmt_recall_exact(7, u""), 7.4);
}

// The store keeps the last 256 values: the 257th takes the oldest entry's place, and a
// value remembered again moves to the newest place, so it outlives the others.
TEST(NumericInput, RecallStoreForgetsTheOldestOf256)
{
    Model model;
    fmt_recall_clear();
    std::u16string first(fmt_value_text(model.m, 1.004, 2, 1, nullptr, 0, 1, 0, 1, 1));
    EXPECT_EQ(first, u"1.`");
    fmt_value_text(model.m, 2.004, 2, 1, nullptr, 0, 1, 0, 1, 1);
    for (int i = 3; i <= 256; ++i) fmt_value_text(model.m, i + 0.004, 2, 1, nullptr, 0, 1, 0, 1, 1);
    fmt_value_text(model.m, 1.004, 2, 1, nullptr, 0, 1, 0, 1, 1);  // again: now the newest
    EXPECT_EQ(fmt_recall_exact(2, u""), 2.004) << "256 values are kept";
    fmt_value_text(model.m, 300.004, 2, 1, nullptr, 0, 1, 0, 1, 1);
    EXPECT_EQ(fmt_recall_exact(2, u""), 2) << "the oldest is forgotten";
    EXPECT_EQ(fmt_recall_exact(1, u""), 1.004);
    EXPECT_EQ(fmt_recall_exact(300, u""), 300.004);
    fmt_recall_clear();
}
