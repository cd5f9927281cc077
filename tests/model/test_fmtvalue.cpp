// The value formatters that dimension texts and listings use.
#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "model/fmtvalue.h"
#include "model/header.h"
#include "support/modelfix.h"
#include "support/processstart.h"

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

// The seconds leave a locale's time format with the separator before them, or with the
// unit after them where the locale writes units.
TEST(FmtValue, TimeFormatsLoseTheirSeconds)
{
    const struct {
        const char* t_fmt;
        const char* ampm;
        const char* want;
    } rows[] = {
        {"%T", "", "%H:%M"},                              // German, French
        {"%r", "%I:%M:%S %p", "%I:%M %p"},                // US English
        {"%r", "", "%I:%M %p"},                           // no 12-hour form given
        {"%H.%M.%S", "", "%H.%M"},
        {"%H:%M:%S %Z", "", "%H:%M %Z"},
        {"%H\u6642%M\u5206%S\u79d2", "", "%H\u6642%M\u5206"},  // hours, minutes, seconds as units
        {"%p %I\uc2dc %M\ubd84 %S\ucd08", "", "%p %I\uc2dc %M\ubd84"},
        {"%Hh%Mm%Ss", "", "%Hh%Mm"},
        {"%H:%M", "", "%H:%M"},
        {"%OH:%OM:%OS", "", "%OH:%OM"},
        {"%S", "", "%H:%M"},
        {"", "", "%H:%M"},
    };
    for (const auto& r : rows) {
        char out[128];
        fmt_time_format_without_seconds(r.t_fmt, r.ampm, out, sizeof out);
        EXPECT_STREQ(out, r.want) << r.t_fmt;
    }
}

// The time placeholders follow LC_TIME: 12-hour with AM or PM in US English, 24-hour in
// German. The locales are made for the test in the process's locale folder.
TEST(FmtValue, TimeNowInTheLocalesTimeFormat)
{
    // The process's time locale comes back however the test ends.
    struct Restore {
        std::string saved = std::setlocale(LC_TIME, nullptr);
        ~Restore() { std::setlocale(LC_TIME, saved.c_str()); }
    } restore;
    for (const char* name : {"en_US", "de_DE"}) ASSERT_TRUE(test_locale_make(name)) << "localedef " << name;
    const struct {
        const char* locale;
        const char* form;
    } rows[] = {{"en_US.UTF-8", "%I:%M %p"}, {"de_DE.UTF-8", "%H:%M"}, {"C", "%H:%M"}};
    for (const auto& r : rows) {
        ASSERT_NE(std::setlocale(LC_TIME, r.locale), nullptr) << r.locale;
        std::u16string got, want;
        // Read again when the minute turned between the two readings.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::time_t t = std::time(nullptr);
            char16_t text[64];
            ASSERT_GT(fmt_time_now_text(text, 64), 0);
            got = text;
            std::tm tm{};
            localtime_r(&t, &tm);
            char expect[64];
            std::strftime(expect, sizeof expect, r.form, &tm);
            want.assign(expect, expect + std::strlen(expect));
            if (got == want) break;
        }
        EXPECT_EQ(got, want) << r.locale;
    }
}

// A German user's order: umlauts sort with their letters (not behind Z), case is ignored
// and digit runs still count as numbers. The locale is compiled into the process's own
// locale folder, so the machine need not have it.
TEST(NaturalOrder, GermanUserSortsUmlautsWithTheirLetters)
{
    ASSERT_TRUE(test_locale_make("de_DE")) << "localedef de_DE";
    const locale_t german = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, "de_DE.UTF-8", locale_t(nullptr));
    ASSERT_TRUE(german) << "no de_DE.UTF-8 in " << test_locale_folder();
    const locale_t previous = uselocale(german);
    const struct {
        const char16_t *a, *b;
        int order;
    } rows[] = {
        {u"\u00C4pfel", u"Birne", -1},   {u"Zebra", u"\u00C4pfel", 1},    {u"\u00D6l 9", u"ol 10", -1},
        {u"\u00DCbung", u"\u00FCbung", 0}, {u"T\u00FCr 10", u"t\u00FCr 9", 1}, {u"Apfel", u"\u00C4pfel", -1},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(fmt_compare_natural(r.a, r.b), r.order) << int(r.a[0]) << " " << int(r.b[0]);
        EXPECT_EQ(fmt_compare_natural(r.b, r.a), -r.order) << int(r.a[0]) << " " << int(r.b[0]);
    }
    uselocale(previous);
    freelocale(german);
}

}  // namespace
