/*
 * Answers questions about sheet entity type codes, partly from a small table and partly by direct
 * comparison. The table gives three yes-or-no properties per code, and the view-kind switch maps
 * codes to the kind a view is drawn as; some predicates combine the two. The entity versions at
 * the end fetch the code with sheet_entity_kind and pass it to the same predicates, so a rule
 * changed here changes both forms.
 */
#include "album/sheetkind.h"
#include "album/albumtables.h"

namespace {

// code, positive model view, view-like, graphics.
struct KindRow {
    int code, model_view, view_like, graphics;
};

// The first row with a matching code wins, so keep codes unique. A new code needs a row here, or
// the table-based predicates answer 0 for it; -14 and -19 have none and must be normalized first.
constexpr KindRow kRows[] = {
    {1, 1, 1, 0},    {2, 1, 1, 0},    {3, 1, 1, 0},    {5, 1, 1, 0},    {6, 1, 1, 0},    {11, 1, 1, 0},
    {12, 1, 1, 0},   {13, 1, 1, 0},   {-4, 0, 1, 0},   {-7, 0, 1, 0},   {-8, 0, 1, 0},   {-31, 0, 1, 0},
    {-32, 0, 1, 0},  {-33, 0, 1, 0},  {-34, 0, 1, 0},  {-25, 0, 0, 0},  {-1, 0, 0, 0},   {-10, 0, 0, 0},
    {-23, 0, 0, 0},  {-5, 0, 0, 0},   {-18, 0, 0, 1},  {-24, 0, 0, 1},  {-6, 0, 0, 1},   {-11, 0, 0, 1},
    {-12, 0, 0, 1},  {-13, 0, 0, 1},  {-15, 0, 0, 1},  {-16, 0, 0, 1},  {-17, 0, 0, 1},  {-20, 0, 0, 1},
    {-21, 0, 0, 1},  {-22, 0, 0, 1},  {-29, 0, 0, 1},  {-26, 0, 0, 0},  {-27, 0, 0, 0},  {-30, 0, 0, 0},
};

// Null for a code without a row; callers turn that into 0.
const KindRow* row(int code)
{
    for (const KindRow& r : kRows)
        if (r.code == code) return &r;
    return nullptr;
}

}  // namespace

int sheet_kind_is_section_kind(int code) { return row(code) ? row(code)->model_view : 0; }
int sheet_kind_is_view(int code) { return row(code) ? row(code)->view_like : 0; }
int sheet_kind_is_graphics(int code) { return row(code) ? row(code)->graphics : 0; }
// Code -5 has 0 in the graphics column, so it is added here without becoming a graphics kind
// elsewhere.
int sheet_kind_draws_graphics(int code) { return code == -5 || sheet_kind_is_graphics(code); }
int sheet_kind_normalize(int code) { return code == -14 || code == -19 ? -23 : code; }

// Several codes share a view kind: 5, -8 and -34 all give 5. The result 0 means no kind of its
// own, which covers -4 and -32 although the table calls both view-like.
int sheet_kind_to_view_kind(int type)
{
    switch (type) {
    case 1: case -7: case -31: case -33: return 1;
    case 2: return 2;
    case 3: return 3;
    case 5: case -8: case -34: return 5;
    case 6: return 6;
    case 11: return -1;
    case 12: return -2;
    case 13: return -3;
    default: return 0;
    }
}

// The table test keeps out -8 and -34, which also map to view kind 5 but are not positive model
// views.
int sheet_kind_is_view5(int type) { return sheet_kind_is_section_kind(type) && sheet_kind_to_view_kind(type) == 5; }

int sheet_kind_is_view6(int code) { return sheet_kind_is_section_kind(code) && sheet_kind_to_view_kind(code) == 6; }

// Accepts 1, 2, 3 and 11 to 13. The range includes 0, but no code that passes the table test maps
// to 0; -7 maps to 1 and is stopped by that test.
int sheet_kind_is_view123(int code)
{
    const int v = sheet_kind_to_view_kind(code);
    return sheet_kind_is_section_kind(code) && v >= -3 && v <= 3;
}

int sheet_kind_is_section_view(int code) { return code == -4; }
int sheet_kind_is_bitmap(int code) { return code == -1; }
int sheet_kind_is_view7(int code) { return code == -7; }
int sheet_kind_is_view8(int code) { return code == -8; }
int sheet_kind_is_text(int code) { return code == -10; }
int sheet_kind_is_dimension(int code) { return code == -23; }
int sheet_kind_is_list_table(int code) { return code == -25; }
int sheet_kind_is_code_image(int code) { return code == -26 || code == -27; }
int sheet_kind_is_partset_view(int code) { return code == -31; }
int sheet_kind_is_frame(int code) { return code == -32; }
int sheet_kind_is_view33(int code) { return code == -33; }
int sheet_kind_is_view34(int code) { return code == -34; }
int sheet_flag_not(int value) { return value == 0; }

// Undoes the 11 to 13 cases of the switch above: -2 gives 10 + 2 = 12.
int sheet_view_kind_to_code(int view_kind) { return view_kind <= -1 && view_kind >= -3 ? 10 - view_kind : view_kind; }

#define ENTITY_KIND_TEST(name, test)                         \
    int name(ProjectModel* model, int sheet, int entity)     \
    {                                                        \
        return test(sheet_entity_kind(model, sheet, entity)); \
    }

namespace {
// Named functions because the macro needs something to call by name.
int is_label18(int code) { return code == -18; }
int is_label24(int code) { return code == -24; }
}  // namespace

ENTITY_KIND_TEST(sheet_entity_is_section_kind, sheet_kind_is_section_kind)
ENTITY_KIND_TEST(sheet_entity_is_view, sheet_kind_is_view)
ENTITY_KIND_TEST(sheet_entity_draws_graphics, sheet_kind_draws_graphics)
ENTITY_KIND_TEST(sheet_entity_is_view6, sheet_kind_is_view6)
ENTITY_KIND_TEST(sheet_entity_is_section_view, sheet_kind_is_section_view)
ENTITY_KIND_TEST(sheet_entity_is_view8, sheet_kind_is_view8)
ENTITY_KIND_TEST(sheet_entity_is_text, sheet_kind_is_text)
ENTITY_KIND_TEST(sheet_entity_is_label18, is_label18)
ENTITY_KIND_TEST(sheet_entity_is_label24, is_label24)
ENTITY_KIND_TEST(sheet_entity_is_dimension, sheet_kind_is_dimension)
ENTITY_KIND_TEST(sheet_entity_is_list_table, sheet_kind_is_list_table)
ENTITY_KIND_TEST(sheet_entity_is_partset_view, sheet_kind_is_partset_view)
ENTITY_KIND_TEST(sheet_entity_is_view34, sheet_kind_is_view34)
#undef ENTITY_KIND_TEST
