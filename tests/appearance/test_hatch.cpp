// Hatch definitions and symbol patterns: lookups with their caches, equality, copies.
#include <gtest/gtest.h>

#include <string>

#include "appearance/hatchdef.h"
#include "appearance/hatchface.h"
#include "appearance/hatchpat.h"
#include "model/model.h"

namespace {

// Owns a model for the length of a test; the conversion lets it be passed straight to the
// functions taking a ProjectModel pointer.
struct HatchModel {
    ProjectModel* m = nullptr;
    HatchModel() { model_create(&m, 0); }
    ~HatchModel() { model_release(m); }
    operator ProjectModel*() const { return m; }
};

// A pattern of a triangle's three edges with id `id`.
int add_triangle(ProjectModel* m, int id)
{
    int p = 0;
    EXPECT_EQ(hatch_pattern_add(m, &p, 0), 0);
    HatchPattern* r = hatch_pattern_get(m, p);
    // The first two counts are the vertices and the lines, the fifth is the placed files.
    EXPECT_EQ(hatch_pattern_arrays_alloc(3, 3, 1, 2, 1, 1, r), 0);
    r->id = id;
    const double x[] = {0, 2, 1}, y[] = {0, 0, 3};
    // The record's arrays count from 1, the local ones from 0, hence the shift.
    for (int v = 1; v <= 3; ++v) r->vx[v] = x[v - 1], r->vy[v] = y[v - 1];
    // The remainder closes the outline: the lines run 1 to 2, 2 to 3 and, as 3 % 3 + 1 is 1, from
    // 3 back to 1.
    for (int l = 1; l <= 3; ++l) r->line_start[l] = l, r->line_end[l] = l % 3 + 1, r->line_pen[l] = 7;
    r->files[1] = 4;
    // Unlike the file slots, the frame values start at index 0.
    r->file_frames[0] = 1.5;
    hatch_pattern_name_set(r, u"Tri");
    hatch_pattern_source_set(m, p, u"/lib/tri.sym");
    // Leaves a text entry without a string, which the copies and comparisons then have to cope
    // with.
    r->texts[1].text = nullptr;
    r->group_sizes[1] = 2;
    return p;
}

}  // namespace

TEST(HatchDef, SettersAndClasses)
{
    HatchModel m;
    int i = 0;
    ASSERT_EQ(hatch_def_add(m, &i, 1), 0);
    EXPECT_EQ(hatch_def_id_get(m, i), 1);
    // Values below the range are raised to its lowest: line type 0 becomes 1 and pen -2 becomes 0.
    hatch_def_linetype_set(m, i, 0);
    hatch_def_pen_set(m, i, -2);
    EXPECT_EQ(hatch_def_linetype_get(m, i), 1);
    EXPECT_EQ(hatch_def_pen_get(m, i), 0);
    // Under type 5 the flag reads 0 although 1 was just set. Changing to type 1 makes it read 1
    // without another set, so the getter's answer depends on the type.
    hatch_def_type_set(m, i, 5);
    hatch_def_units_flag_set(m, i, 1);
    EXPECT_EQ(hatch_def_units_flag_get(m, i), 0);
    hatch_def_type_set(m, i, 1);
    EXPECT_EQ(hatch_def_units_flag_get(m, i), 1);
    EXPECT_EQ(hatch_def_display_class(m, i), 1);
    hatch_def_orientation_flag_set(m, i, 1);
    EXPECT_EQ(hatch_def_display_class(m, i), 4);
    // Id 0 means no hatching and gives 0, while an id that no definition has gives -1; callers
    // must tell the two apart.
    EXPECT_EQ(hatch_def_find_by_id(m, 0), 0);
    EXPECT_EQ(hatch_def_find_by_id(m, 99), -1);
    EXPECT_EQ(hatch_def_type_get(m, 2), 0);  // outside the table
}

TEST(HatchDef, PatternIndexCacheFollowsTheIds)
{
    HatchModel m;
    add_triangle(m, 30);
    const int p2 = add_triangle(m, 31);
    int d = 0;
    hatch_def_add(m, &d, 1);
    // No pattern has id 77, and the failed lookup is cached as -1 as well.
    hatch_def_pattern_id_set(m, d, 77);
    EXPECT_EQ(hatch_def_pattern_index(m, d), -1);
    EXPECT_EQ(hatch_def_get(m, d)->pattern_index, -1);
    // A new id has to override the cached -1, or the lookup would go on reporting no pattern.
    hatch_def_pattern_id_set(m, d, 31);
    EXPECT_EQ(hatch_def_pattern_index(m, d), p2);
    // Deleting pattern 1 moves 31 down: the stale cached index is not used.
    hatch_pattern_delete(m, 1);
    EXPECT_EQ(hatch_def_pattern_index(m, d), 1);
}

TEST(HatchPattern, CopyEqualityAndEqualDefinitions)
{
    HatchModel m;
    const int p = add_triangle(m, 12);
    HatchPattern copy;
    // The local record starts with indeterminate fields, so it is initialised before the copy
    // fills it.
    hatch_pattern_init(&copy);
    ASSERT_EQ(hatch_pattern_copy(&copy, hatch_pattern_get(m, p), 1), 0);
    EXPECT_EQ(hatch_pattern_equal(&copy, hatch_pattern_get(m, p)), 1);
    EXPECT_EQ(copy.cache_id, 0);
    EXPECT_EQ(std::u16string(copy.source), u"/lib/tri.sym");
    copy.vy[3] = 3.5;
    EXPECT_EQ(hatch_pattern_equal(&copy, hatch_pattern_get(m, p)), 0);
    // Put back because the search below needs the copy to equal the stored pattern again.
    copy.vy[3] = 3;

    // Type-6 definitions differing only in size are the same hatching; the new
    // definition takes the equal pattern's id.
    int d = 0;
    hatch_def_add(m, &d, 1);
    HatchDef* old = hatch_def_get(m, d);
    old->type = 6, old->pattern_id = 12, old->size = 1, old->line_type = 1;
    HatchDef neu = *old;
    // With pattern id 0 the new definition cannot match by id; only the content of the copy can
    // lead to pattern 12.
    neu.pattern_id = 0, neu.size = 8;
    int found = 0;
    // The return value is the index of the equal definition, and found receives the index of the
    // equal pattern.
    EXPECT_EQ(hatch_def_equal_find(&found, &neu, &copy, hatch_def_count(m), m.m->appearance.hatch_defs.items,
                                   hatch_pattern_count(m), m.m->appearance.patterns.items),
              d);
    EXPECT_EQ(found, p);
    // The only stored definition is of type 6, so a type 1 finds nothing and gets 0.
    neu.type = 1;
    EXPECT_EQ(hatch_def_equal_find(&found, &neu, nullptr, hatch_def_count(m), m.m->appearance.hatch_defs.items, 0,
                                   nullptr),
              0);
    hatch_pattern_free(&copy);

    // An overlong name is cut, not refused: 259 of the 300 characters stay.
    std::u16string longname(300, u'x');
    hatch_pattern_name_set(hatch_pattern_get(m, p), longname.c_str());
    EXPECT_EQ(std::u16string(hatch_pattern_name_get(m, p)).size(), 259u);
    hatch_pattern_width_set(m, p, 40);
    EXPECT_EQ(hatch_pattern_bound_get(m, p, 0), 0);
    EXPECT_EQ(hatch_pattern_width_get(m, p), 40);
}

// The placed-file count of a record resizes its file and frame arrays; the drawing-cache
// marks are the records' own and a release zeroes every one.
TEST(HatchPattern, FileCountAndDrawingCacheMarks)
{
    HatchModel m;
    add_triangle(m, 30);
    const int p = add_triangle(m, 31);
    HatchPattern* r = hatch_pattern_get(m, p);
    r->file_frames[7] = 2.5;
    // Growing from one file to three keeps the first file and its frame; the new slots read as 0.
    ASSERT_EQ(hatch_pattern_rec_file_count_set(r, 3), 0);
    EXPECT_EQ(hatch_pattern_file_count_of(r), 3);
    EXPECT_EQ(hatch_pattern_file_of(r, 1), 4);
    EXPECT_EQ(hatch_pattern_file_of(r, 3), 0);
    EXPECT_EQ(r->file_frames[0], 1.5);
    EXPECT_EQ(r->file_frames[7], 2.5);
    EXPECT_EQ(r->file_frames[23], 0.0);
    ASSERT_EQ(hatch_pattern_rec_file_count_set(r, 0), 0);
    // With no files left, asking for the first one gives 0.
    EXPECT_EQ(hatch_pattern_file_of(r, 1), 0);
    EXPECT_EQ(hatch_pattern_rec_file_count_set(r, -1), -8002);
    EXPECT_EQ(hatch_pattern_rec_file_count_set(nullptr, 1), -8002);
    EXPECT_EQ(hatch_pattern_file_count_of(r), 0);

    ASSERT_NE(hatch_pattern_cache_get(m, p), nullptr);
    // The mark is handed out as a pointer into the record itself, so writing through it changes
    // the record.
    EXPECT_EQ(hatch_pattern_cache_get(m, p), &hatch_pattern_get(m, p)->cache_id);
    // The table holds patterns 1 and 2, so 3 lies past its end and 0 before its start.
    EXPECT_EQ(hatch_pattern_cache_get(m, 3), nullptr);
    EXPECT_EQ(hatch_pattern_cache_get(m, 0), nullptr);
    *hatch_pattern_cache_get(m, 1) = 1;
    *hatch_pattern_cache_get(m, p) = 1;
    hatch_pattern_cache_release_all(m);
    EXPECT_EQ(*hatch_pattern_cache_get(m, 1), 0);
    EXPECT_EQ(*hatch_pattern_cache_get(m, p), 0);
}

TEST(HatchPattern, DeepCopyOfBothTables)
{
    HatchModel a, b;
    add_triangle(a, 3);
    int d = 0;
    hatch_def_add(a, &d, 1);
    // The definition names its pattern by id, so the copy is of use only if the patterns come
    // along with it.
    hatch_def_pattern_id_set(a, d, 3);
    ASSERT_EQ(hatch_def_copy_all(b, a), 0);
    EXPECT_EQ(hatch_def_count(b), 1);
    EXPECT_EQ(hatch_pattern_equal(hatch_pattern_get(a, 1), hatch_pattern_get(b, 1)), 1);
    // Equal content in separate arrays: releasing one model must not take the vertices from the
    // other.
    EXPECT_NE(hatch_pattern_get(a, 1)->vx, hatch_pattern_get(b, 1)->vx);
    EXPECT_EQ(hatch_def_pattern_index(b, 1), 1);
}

// Definitions that differ only in pen or only in line type are different hatchings: the
// search finds the one with every field alike, wherever it stands.
TEST(HatchDef, EqualDefinitionsAgreeInPenAndLineType)
{
    HatchModel m;
    HatchDef base{};
    base.type = 1, base.pattern_id = 12, base.size = 2, base.angle = 45, base.line_type = 1, base.pen = 3;
    const int pens[] = {3, 5, 5};
    const int line_types[] = {1, 1, 2};
    for (int k = 0; k < 3; ++k) {
        int d = 0;
        ASSERT_EQ(hatch_def_add(m, &d, 1), 0);
        HatchDef* r = hatch_def_get(m, d);
        // Overwriting the whole record would also replace the id it was given, so that is saved
        // here and put back.
        const int id = r->id;
        *r = base;
        r->id = id, r->pen = pens[k], r->line_type = line_types[k];
    }
    // The stored pairs of pen and line type are 3/1, 5/1 and 5/2. Pen 3 with line type 2 finds
    // nothing, although each value occurs on its own, because both must match in one definition.
    struct Case {
        int pen, line_type, found;
    } cases[] = {{5, 1, 2}, {3, 1, 1}, {5, 2, 3}, {7, 1, 0}, {3, 2, 0}};
    for (const Case& c : cases) {
        HatchDef neu = base;
        neu.pen = c.pen, neu.line_type = c.line_type;
        int found = -1;
        EXPECT_EQ(hatch_def_equal_find(&found, &neu, nullptr, hatch_def_count(m), m.m->appearance.hatch_defs.items, 0,
                                       nullptr),
                  c.found)
            << "pen " << c.pen << " line type " << c.line_type;
    }
}
