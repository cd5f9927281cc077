// Line-type table, pattern lengths, names and the rasteriser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/docdefaults.h"
#include "model/optload.h"
#include "model/options.h"
#include "appearance/linetype.h"
#include "apptest.h"
#include "support/failalloc.h"

namespace {

// The ten built-in types for the length of a test.
struct Linetypes : AppModel {
    Linetypes() { linetype_defaults_set(m); }
    ~Linetypes() { linetype_table_clear(m); }
    std::vector<double> cells(int index, int n, int min_cells)
    {
        std::vector<double> out(size_t(n), -1.0);
        EXPECT_EQ(linetype_pattern_rasterize(m, index, n, &out, min_cells,
                                             [](void* t, int c, double v) { (*static_cast<std::vector<double>*>(t))[size_t(c)] = v; }),
                  0);
        return out;
    }
};

// Runs of equal values as "value x length" so a failure shows the pattern.
std::string runs(const std::vector<double>& v)
{
    std::string s;
    for (size_t i = 0; i < v.size();) {
        size_t j = i;
        while (j < v.size() && v[j] == v[i]) ++j;
        s += std::to_string(int(v[i] * 100)) + "x" + std::to_string(j - i) + " ";
        i = j;
    }
    return s;
}

TEST(Linetype, DefaultsNamesAndLengths)
{
    Linetypes t;
    ASSERT_EQ(linetype_count(), 10);
    EXPECT_EQ(std::u16string(linetype_get(3)->name), u"Dash_Dot");
    EXPECT_EQ(std::u16string(linetype_get(4)->name), u"Small_Dashes");
    EXPECT_EQ(std::u16string(linetype_get(2)->visual), u"----  ----  ----");
    EXPECT_EQ(linetype_dash_count(t, 8), 8);
    EXPECT_EQ(linetype_dash_get(t, 3, 2), 0);
    EXPECT_EQ(linetype_dash_get(t, 3, 9), 1);
    EXPECT_DOUBLE_EQ(linetype_pattern_length(t, 2), 6.25);
    EXPECT_DOUBLE_EQ(linetype_pattern_length(t, 6), 1.875);  // the dot does not count
    // Numbers from files outside 1..count read line type 1.
    for (int bad : {0, 11, 42, -3}) {
        EXPECT_EQ(linetype_dash_count(t, bad), 1) << bad;
        EXPECT_DOUBLE_EQ(linetype_pattern_length(t, bad), 0.5) << bad;
    }

    linetype_scale_set(t, 0);
    EXPECT_DOUBLE_EQ(linetype_pattern_length(t, 2), 6.25);
    linetype_scale_set(t, 1);
    EXPECT_DOUBLE_EQ(linetype_pattern_length(t, 2), 12.5);
    // A new document starts from the base length set, not from the one before it.
    opt_pattern_length_set(t, 3);
    app_document_defaults(t, 0);
    EXPECT_DOUBLE_EQ(linetype_pattern_length(t, 2), 12.5);
    linetype_scale_set(t, 0);
    EXPECT_DOUBLE_EQ(opt_pattern_length_default_get(t), 1);
    opt_pattern_length_set(t, 0.5);
    opt_pattern_length_default_set(t, 0.5);
}

TEST(Linetype, RasterisedCells)
{
    Linetypes t;
    for (int n : {1, 7, 1024}) EXPECT_EQ(runs(t.cells(1, n, 1)), "100x" + std::to_string(n) + " ");
    // Line type 2 at 1024 cells: the dash ends at 696.32.
    EXPECT_EQ(runs(t.cells(2, 1024, 1)), "100x696 0x328 ");
    // Line type 3 at 64 cells, at least 4 per element: the dot grows to 4 cells and the
    // gaps beside it give half each (0.16 -> 0.12875).
    EXPECT_EQ(runs(t.cells(3, 64, 4)), "100x43 0x8 100x4 0x9 ");
    EXPECT_EQ(runs(t.cells(8, 64, 8)), "100x8 0x8 100x8 0x8 100x8 0x8 100x8 0x8 ");
    EXPECT_EQ(runs(t.cells(8, 64, 9)), "100x64 ");  // too fine for 64 cells: solid
    EXPECT_EQ(runs(t.cells(99, 16, 1)), "100x16 ");
}

TEST(Linetype, FailedAllocations)
{
    AppModel m;
    // A table that cannot grow adds nothing; later defaults still fill it.
    {
        FailAlloc f(1, true);
        EXPECT_EQ(linetype_add(m), -1);
    }
    EXPECT_EQ(linetype_count(), 0);
    // Each built-in type is added whole or not at all.
    ASSERT_EQ(linetype_defaults_set(m), 0);
    std::vector<int> dashes;
    for (int t = 1; t <= linetype_count(); ++t) dashes.push_back(linetype_dash_count(m, t));
    ASSERT_EQ(dashes.size(), 10u);
    linetype_table_clear(m);
    const long tries = fail_each_allocation([&](long, const FailAlloc& f) {
        const int rc = linetype_defaults_set(m);
        if (rc < 0) {
            EXPECT_GT(f.failures(), 0) << "a failure only where one was injected";
            EXPECT_EQ(rc, -1);
            EXPECT_LT(linetype_count(), 10);
        } else {
            EXPECT_EQ(rc, 0);  // a name that cannot be copied leaves only the name out
            EXPECT_EQ(linetype_count(), 10);
        }
        for (int t = 1; t <= linetype_count(); ++t) EXPECT_EQ(linetype_dash_count(m, t), dashes[size_t(t - 1)]) << t;
        linetype_table_clear(m);
        EXPECT_EQ(linetype_count(), 0);
    });
    EXPECT_GT(tries, 1) << "the table allocates, so failures were injected";
    // Without a work buffer the rasteriser still draws a (solid) line.
    linetype_defaults_set(m);
    std::vector<double> out(32, -1);
    {
        FailAlloc f(1);
        linetype_pattern_rasterize(m, 2, 32, &out, 1,
                                   [](void* t, int c, double v) { (*static_cast<std::vector<double>*>(t))[size_t(c)] = v; });
    }
    EXPECT_EQ(runs(out), "100x32 ");
    linetype_table_clear(m);
}

}  // namespace
