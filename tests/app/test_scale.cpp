// The construction scale as the footer bar shows and applies it.
#include <gtest/gtest.h>

#include <string>

#include "annotation/dimdraw.h"
#include "annotation/dimtab.h"
#include "annotation/texttab.h"
#include "annotation/textview.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "model/header.h"
#include "model/options.h"
#include "model/viewhook.h"
#include "support/modelfix.h"

namespace {

// Narrows each unit to one char, which is right only for ASCII text; a null pointer gives an empty
// string.
std::string utf8(const char16_t* s)
{
    std::string out;
    for (; s && *s; ++s) out.push_back(char(*s));
    return out;
}

int redraws = 0;
void count_redraw(ProjectModel*) { ++redraws; }

// Appends a text and returns its 1-based index. Room is reserved before the count is raised, and
// the setters then address the new last row. The id is ten times the index, so the second text has
// index 2 and id 20.
int text_add(ProjectModel* m, const char16_t* s, double x)
{
    const int i = text_count_get(m) + 1;
    text_tables_reserve(m, 1);
    text_count_set(m, i);
    text_id_set(m, i, 10 * i);
    text_view_kind_set(m, i, 1);
    text_layer_set(m, i, 1);
    text_anchor_set(m, i, 1);
    text_height_set(m, i, 2.5);
    text_font_set(m, i, u"DejaVu Sans");
    text_pos_set(m, i, x, 0);
    text_string_set(m, i, s);
    return i;
}

// Only meaningful once the text has been laid out, since it reads the stored box corners.
double box_height(ProjectModel* m, int i) { return text_get(m, i)->box[3][1] - text_get(m, i)->box[0][1]; }

}  // namespace

TEST(ScaleText, FooterTexts)
{
    // Scales below 1 are inverted and rounded to two places (1/0.3 gives 3.33), the others to
    // three. The "M " prefix goes by the rounded number: 9999.9996 becomes 10000 and loses it,
    // just as 20000 does.
    struct Case {
        double scale;
        const char* text;
    } cases[] = {
        {0.5, "M 2:1"},           {0.3, "M 3.33:1"},   {2.5, "M 1:2.5"},   {12.3456, "M 1:12.346"},
        {100, "M 1:100"},         {20000, "1:20000"},  {1.23456, "M 1:1.235"}, {9999.9996, "1:10000"},
    };
    char16_t* text = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(opt_scale_text(&text, c.scale, 0, 2, 3), 0);
        EXPECT_EQ(utf8(text), c.text);
    }
    // Exact: the number as it is, whatever the places.
    ASSERT_EQ(opt_scale_text(&text, 12.3456, 1, 2, 0), 0);
    EXPECT_EQ(utf8(text), "M 1:12.3456");
    mem_heap_free(text);
}

TEST(ScaleText, FooterEntriesAndApply)
{
    HeapModel m;
    opt_scale_list_load_builtin(m);
    StringList entries{};
    // Entries count from 1: thirteen scales, then the two command entries.
    ASSERT_EQ(opt_scale_footer_entries(m, &entries), 15);
    EXPECT_EQ(utf8(entries.items[1]), "M 1:1");
    EXPECT_EQ(utf8(entries.items[13]), "M 1:1000");
    EXPECT_EQ(utf8(entries.items[14]), "New scale");
    EXPECT_EQ(utf8(entries.items[15]), "Clean up");
    list_strings_free(&entries);

    ModelViewHooks hooks{};
    hooks.redraw_all = count_redraw;
    const ModelViewHooks* previous = model_view_hooks_set(&hooks);
    model_scale_set(m, 20);
    ASSERT_GT(dim_append(m, 0), 0);
    dim_draw_cache_first_set(m, 1, 0, 1);
    redraws = 0;
    // A difference of half the tolerance counts as the same scale, so neither the redraw nor the
    // reset of the dimension's cache mark happens.
    opt_construction_scale_apply(m, 20 + math_tolerance / 2);
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(dim_draw_cache_first_get(m, 1, 0), 1);
    EXPECT_EQ(opt_scale_list_current_index(m), 7);

    // The texts are laid out again for the new scale.
    text_add(m, u"First", 0);
    const int text = text_add(m, u"Hi", 100);
    text_layout_all(m);
    const double at_20 = box_height(m, text);
    ASSERT_GT(at_20, 0.0);
    // Cleared so that a valid box afterwards proves the scale change itself laid the text out
    // again.
    text_get(m, text)->box_valid = 0;

    opt_construction_scale_apply(m, 50);
    EXPECT_EQ(text_get(m, text)->box_valid, 1);
    // The box grows with the scale, here by 50/20 = 2.5.
    EXPECT_NEAR(box_height(m, text), at_20 * 50 / 20, 1e-9);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(model_scale(m), 50.0);
    EXPECT_EQ(opt_construction_scale_get(m), 50.0);
    EXPECT_EQ(dim_draw_cache_first_get(m, 1, 0), 0);
    EXPECT_EQ(opt_scale_list_current_index(m), 9);
    // The hooks struct is local to this test, so the previous hooks go back before it ends.
    model_view_hooks_set(previous);
}
