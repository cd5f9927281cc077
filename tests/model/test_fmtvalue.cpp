// The value formatters that dimension texts and listings use.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

#include "model/fmtvalue.h"
#include "model/header.h"
#include "support/modelfix.h"

namespace {

std::u16string s(const char16_t* t) { return t; }

TEST(FmtValue, DimensionFormatters)
{
    HeapModel m;
    model_unit_set(m, u"mm");
    EXPECT_EQ(s(fmt_triple_text(m, 1, NAN, 3, 0)), u"1,0,3");
    EXPECT_EQ(s(fmt_diameter_sign_get()), u"\u2205");
    // Architectural notation in a metric project: metres with two decimals.
    char16_t raised[16] = {};
    EXPECT_EQ(s(fmt_dim_value_text(m, 1265, 5, 1, raised, 1)), u"1.26");
    EXPECT_EQ(s(raised), u"5");
    EXPECT_EQ(s(fmt_dim_value_text(m, 12.5, 2, 1, raised, 0)), u"12.5");
    EXPECT_EQ(s(fmt_length_text_remember(m, 2.5, 2)).rfind(u"2.5", 0), 0u);
    // Bracketed by whole seconds (the clock may tick between the calls), with a margin for
    // time()'s coarse clock, which lags the fine one by up to a tick.
    const double before = double(std::time(nullptr));
    const double now = fmt_time_now();
    const double after = double(std::time(nullptr)) + 1.0;
    EXPECT_GE(now, before - 0.1);
    EXPECT_LT(now, after + 0.1);
}

// Numbers without decimals round half away from zero, below one as above it, and the
// decimal form rounds at its last decimal.
TEST(FmtValue, NumberTextsRoundHalvesAwayFromZero)
{
    const struct {
        double value;
        int decimals;
        const char16_t* text;
    } rows[] = {
        {0.5, 0, u"1"},    {-0.5, 0, u"-1"},   {0.49, 0, u"0"},  {-0.49, 0, u"0"},   {1.5, 0, u"2"},
        {-1.5, 0, u"-2"},  {2.5, 0, u"3"},     {-2.5, 0, u"-3"}, {0.5, -1, u"1"},    {0.999, 0, u"1"},
        {1.49, 0, u"1"},   {1234.5, 0, u"1235"}, {0.25, 1, u"0.2"}, {0.26, 1, u"0.3"}, {-0.75, 1, u"-0.8"},
        {1.0049, 2, u"1.00"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(s(fmt_number_text(r.value, r.decimals, nullptr, 0, 0)), r.text) << r.value << ", " << r.decimals;
}

}  // namespace
