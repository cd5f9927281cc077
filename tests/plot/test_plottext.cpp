// Placeholders of sheet texts replaced by the values of the sheet, project and objects.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "album/albumsheet.h"
#include "attributes/attraccess.h"
#include "attributes/attrreg.h"
#include "attributes/variant.h"
#include "core/enc.h"
#include "core/memheap.h"
#include "core/str.h"
#include "geometry/plottext.h"
#include "model/dispreset.h"
#include "model/fmtvalue.h"
#include "model/header.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/userref.h"
#include "support/sheetfixture.h"
#include "support/failalloc.h"

namespace {

std::u16string today()
{
    char16_t buf[128] = {};
    fmt_date_today(buf, 128);
    return buf;
}

// Five sheets named "S1".."S5", a part named "Door", header lines and captions, and a
// user reference "PLAN" to an element of sheet 3.
struct Texts : plottest::SheetModel {
    Texts()
    {
        EXPECT_EQ(attr_registry_setup(), 0);
        for (int s = 2; s <= 5; ++s) album_sheet_add(m);
        for (int s = 1; s <= 5; ++s) str_copy_bounded(sheet_get(m, s)->name, (u"S" + std::u16string(1, char16_t(u'0' + s))).c_str(), 8);
        sheet_entities_reserve(sheet_get(m, 3), 1);
        sheet_get(m, 3)->entity_count = 1;
        sheet_entity(m, 3, 1)->id = 77;
        EXPECT_EQ(model_userref_set(m, 26, 77, 3, u"PLAN", 0), 0);
        model_doc_name_set(m, u"/home/k/kitchen.omp", u"kitchen");
        EXPECT_GT(model_part_append(m, 1, 0, 1, 0), 0);
        EXPECT_EQ(model_entity_attr_set_text(m, 4, 1, 3, u"Door"), 0);
        model_header_field_value_set(m, 0, u"one");
        model_header_field_caption_set(m, 0, u"Client");
        model_header_field_value_set(m, 9, u"ten");
        model_header_field_value_set(m, 11, u"2024-03-05");
    }
    ~Texts() override { attr_registry_free(); }

    std::u16string expand(const char16_t* text, int sheet, int index, int replace_empty = 0)
    {
        char16_t* out = plot_text_expand(m, text, sheet, 4, index, 0, replace_empty);
        EXPECT_NE(out, nullptr) << enc_utf8_from_wide(text);
        std::u16string s = out ? out : u"<null>";
        mem_heap_free(out);
        return s;
    }
};

}  // namespace

TEST_F(Texts, PlaceholdersGiveTheirValues)
{
    std::tm noon{};
    noon.tm_year = 124, noon.tm_mon = 2, noon.tm_mday = 5, noon.tm_hour = 12, noon.tm_isdst = -1;
    char16_t line12[128] = {};
    fmt_date_of_time(line12, 128, int64_t(std::mktime(&noon)));
    const std::u16string plan = std::u16string(u"{") + model_kind_caption(26) + u"}";

    struct Case {
        const char16_t* text;
        int sheet, index, replace_empty;
        std::u16string want;
    } cases[] = {
        {u"Sheet $PAGE of $PAGES", 2, 0, 0, u"Sheet 2 of 5"},
        {u"Sheet $PAGE of $PAGES", 0, 0, 0, u"Sheet $PAGE of $PAGES"},  // no sheet: left as written
        {u"$page/$seiten $PAGENAME $NAME $NR $NUMBER", 4, 0, 0, u"4/5 S4 S4 4 4"},
        {u"$DATEX", 0, 0, 0, today() + u"X"},  // a prefix match, whatever follows
        {u"$FILENAME | $FILE | $projekt", 0, 0, 0, u"kitchen | /home/k/kitchen.omp | /home/k/kitchen.omp"},
        {u"$LINE1 $LINE01 $$LINE1 $LINE10", 0, 0, 0, u"one one Client ten"},
        {u"$LINE12", 0, 0, 0, line12},   // line 12, not line 1 and a "2"
        {u"$LINE11", 0, 0, 0, today()},  // an empty date line is today
        {u"$LINE2.", 0, 0, 0, u"$LINE2."},  // an empty value keeps its placeholder...
        {u"$LINE2.", 0, 0, 1, u"."},        // ...unless empty values replace
        {u"cost 5$", 0, 0, 0, u"cost 5$"},
        {u"a$$b $$", 0, 0, 0, u"a$$b $$"},
        {u"$ATTR(3): $attr(3)", 0, 1, 0, u"Door: Door"},
        {u"$ATTR(3)", 0, 0, 0, u"$ATTR(3)"},  // no object
        {u"[$ATTR(xyz)]", 0, 1, 0, u"[$ATTR(xyz)]"},
        {u"[$ATTR(xyz)]", 0, 1, 1, u"[]"},
        {u"[$ATTR(3]", 0, 1, 1, u"[$ATTR(3]"},  // no closing parenthesis
        {u"[$ATTR]", 0, 1, 1, u"[$ATTR]"},
        {u"$PLAN.PAGE $PLAN.name $PLAN.PAGES", 0, 0, 0, u"3 S3 5"},
        {u"$PLAN.PAGE", 0, 1, 0, u"3"},  // user references also follow the attributes
        {u"$PLAN $PLAN.X $PLANK", 0, 0, 0, plan + u" " + plan + u".X " + plan + u"K"},
        {u"$UNKNOWN $", 2, 1, 1, u"$UNKNOWN $"},
        {u"plain text", 0, 0, 0, u"plain text"},
        {u"", 0, 0, 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enc_utf8_from_wide(c.text));
        EXPECT_EQ(expand(c.text, c.sheet, c.index, c.replace_empty), c.want);
    }
    EXPECT_EQ(plot_text_expand(m, nullptr, 1, 4, 1, 0, 0), nullptr);
    model_header_field_value_set(m, 10, u"1960-02-03");  // before 1970: no date to format
    EXPECT_EQ(expand(u"$LINE11", 0, 0), u"1960-02-03");
}

// Attribute numbers are decimal in every project unit, with the unit's decimals and no
// trailing zeros: an imperial project writes 12.5, never 12 1/2.
TEST_F(Texts, AttributeNumbersAreDecimalInEveryUnit)
{
    ASSERT_EQ(model_part_append(m, 1, 0, 1, 0), 2);
    EXPECT_EQ(model_entity_attr_set_text(m, 4, 2, 3, u"Shelf"), 0);
    struct Case {
        const char16_t* unit;
        double value;
        const char16_t* want;
    } cases[] = {
        {u"mm", 12.5, u"12.5"},     {u"inch", 12.5, u"12.5"},     {u"ft", 12.5, u"12.5"},
        {u"mm", 0.3125, u"0.31"},   {u"inch", 0.375, u"0.375"},   {u"ft", 0.3125, u"0.3125"},
        {u"mm", 1.23456, u"1.23"},  {u"inch", 1.23456, u"1.235"}, {u"ft", 1.23456, u"1.2346"},
        {u"inch", 36, u"36"},       {u"ft", 2.75, u"2.75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enc_utf8_from_wide(c.unit) + " " + std::to_string(c.value));
        model_unit_set(m, c.unit);
        Variant v{};
        v.flags = VARIANT_NUMBER;
        v.number = c.value;
        ASSERT_GE(model_entity_attr_set(m, 4, 2, 61, &v), 0);
        EXPECT_EQ(expand(u"$ATTR(3) $ATTR(61)", 0, 2), std::u16string(u"Shelf ") + c.want);
    }
}

TEST_F(Texts, BasicExpansionKnowsNoSheetAndNoObject)
{
    char16_t* out = plot_text_expand_basic(m, u"$PAGE $ATTR(3) $LINE1 $PLAN.PAGE $LINE2");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::u16string(out), u"$PAGE $ATTR(3) one 3 $LINE2");
    mem_heap_free(out);
}

TEST_F(Texts, NoMemoryGivesNoText)
{
    const char16_t* text = u"Sheet $PAGE of $PAGES for $ATTR(3) at $PLAN.NAME, $LINE1 and a long tail of plain text";
    const std::u16string full = expand(text, 2, 1);
    for (long k = 1;; ++k) {
        FailAlloc fail(k);
        char16_t* out = plot_text_expand(m, text, 2, 4, 1, 0, 0);
        const bool failed = fail.failures() > 0;
        if (out) {
            // A value that could not be built counts as no match: its placeholder stays.
            if (!failed) {
                EXPECT_EQ(std::u16string(out), full);
            }
            mem_heap_free(out);
        }
        if (!failed) break;
    }
}
