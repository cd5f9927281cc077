// Projects whose groups nest thousands of levels deep: they open and get their start
// view in time that grows with the tree, not with its square.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "geometry/viewext.h"
#include "model/grouptab.h"
#include "pftest.h"

namespace {

int64_t ms_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// Opens the bytes and fits the start view (the axonometric view's 2-D extents, reference
// points included); the milliseconds both took.
int64_t open_and_fit(ProjectModel* m, const std::vector<uint8_t>& bytes, double* rect)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(pf_load_bytes(m, bytes), 0);
    view_extents_2d_get(m, 23, 50, rect, 1, 0, nullptr, 0, 0);
    return ms_since(start);
}

// Each of them took a minute and more before the fit collected every group's parts once.
// The bound is only against a hang: a sanitizer build on a loaded machine takes seconds.
constexpr int64_t kHangMs = 40000;

TEST(PfDeepGroups, TenThousandLevelsOpenWithTheirStartView)
{
    PfClean clean;
    ProjScene s;
    const int levels = 10000;
    for (int g = 1; g <= levels; ++g) s.groups.push_back({u"", g - 1});
    // Boxes at three depths; the deepest one's far corner bounds the view.
    s.add_box({0, 0, 0}, {100, 100, 100}, u"top", 1);
    s.add_box({200, 0, 0}, {100, 100, 100}, u"middle", levels / 2);
    s.add_box({400, 0, 0}, {600, 100, 100}, u"deepest", levels);
    PfModel m;
    double rect[4];
    EXPECT_LT(open_and_fit(m, s.writer().build(PwOrder::Little), rect), kHangMs);
    ASSERT_EQ(group_count(m), levels);
    ASSERT_EQ(model_part_count(m), 3);
    // The same extents as the three boxes without any group.
    ProjScene flat = s;
    flat.groups.clear();
    for (auto& box : flat.boxes) box.group = 0;
    PfModel plain;
    double plain_rect[4];
    open_and_fit(plain, flat.writer().build(PwOrder::Little), plain_rect);
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(rect[k], plain_rect[k]) << k;
}

TEST(PfDeepGroups, DeepRegressionProjectsOpenWithTheirStartView)
{
    PfClean clean;
    const auto folder = std::filesystem::path(ORMIX_SOURCE_DIR) / "tests" / "projfile" / "fuzz-crashers";
    for (const auto& [name, levels] : {std::pair{"deep-d3000-b20.omo", 3000}, std::pair{"deep-10000.omo", 10000}}) {
        SCOPED_TRACE(name);
        std::ifstream in(folder / name, std::ios::binary);
        ASSERT_TRUE(in.good());
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        PfModel m;
        double rect[4];
        EXPECT_LT(open_and_fit(m, bytes, rect), kHangMs);
        EXPECT_GE(group_count(m), levels);
        EXPECT_LT(rect[0], rect[2]);
        EXPECT_LT(rect[1], rect[3]);
    }
}

}  // namespace
