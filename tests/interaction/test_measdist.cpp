// The distance dialog's measurement: values and quotients after press, drag and
// release, the in-plane length of a plan view, and what is stored.
#include "interaction/measdist.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>

#include "interaction/pickctx.h"
#include "model/fmtvalue.h"
#include "model/header.h"
#include "model/interstate.h"
#include "model/measlist.h"
#include "model/model.h"
#include "model/options.h"

namespace {

struct MeasureDist : ::testing::Test {
    void SetUp() override
    {
        measure_distance_init(model, &m);
        opt_measure_mode_set(model, 1);
    }
    void TearDown() override
    {
        measure_list_clear(model);
        opt_measure_mode_set(model, 0);
    }
    PickContext at(double x, double y, double z, int view_kind = 2)
    {
        PickContext ctx{};
        ctx.world = ctx.local = Point3{x, y, z};
        ctx.view_kind = view_kind;
        ctx.plane_axes[0] = 1, ctx.plane_axes[1] = 3, ctx.plane_axes[2] = 2;  // front view: y is the depth
        return ctx;
    }
    // The field texts while the drag is at its end, before the release stores it.
    void measure(const PickContext& from, const PickContext& to, int quad = 0)
    {
        measure_distance_press(model, &m, &from);
        measure_distance_move(model, &m, &to, quad);
        measure_distance_texts(model, &m, texts);
        measure_distance_release(model, &m, &to);
    }
    std::u16string len(double v) { return fmt_length_text(model, v, m.decimals, 0, 1, 1, 0); }
    std::u16string plain(double v) { return fmt_length_text_plain(model, v, m.decimals); }

    ProjectModel* model = model_static();
    MeasureDistance m{};
    std::u16string texts[8];
};

}  // namespace

TEST_F(MeasureDist, QuotientsFollowTheFirstStoredMeasurement)
{
    measure(at(100, 0, 0), at(0, 0, 0));
    const std::u16string unit = u" " + std::u16string(model_unit_name(model));
    EXPECT_EQ(texts[0], plain(-100) + unit);  // second minus first keeps its sign
    EXPECT_EQ(texts[1], plain(0) + unit);
    EXPECT_EQ(texts[3], plain(100) + unit);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(texts[i], u"-") << i;
    ASSERT_EQ(measure_count_get(model), 1);
    EXPECT_EQ(std::u16string(measure_text_get(model, 1)), len(100));

    measure(at(0, 0, 0), at(-50, 0, 0));
    EXPECT_EQ(texts[4], plain(0.5));
    EXPECT_EQ(texts[5], u"-");
    EXPECT_EQ(texts[7], plain(0.5));
    EXPECT_EQ(measure_count_get(model), 2);

    // A drag back onto its first point stores a zero length without text.
    measure(at(7, 7, 7), at(7, 7, 7));
    EXPECT_EQ(measure_count_get(model), 3);
    EXPECT_EQ(std::u16string(measure_text_get(model, 3)), u"");
}

// A quotient or a value that rounds to zero at the dialog's decimals reads 0, never "-0":
// a short move along +X after a first measurement towards -X, and a short move along -X.
TEST_F(MeasureDist, ZeroReadsWithoutASign)
{
    const std::u16string unit = u" " + std::u16string(model_unit_name(model));
    for (int decimals : {0, 2}) {
        SCOPED_TRACE(decimals);
        m.decimals = decimals;
        const double unseen = 0.4 * std::pow(10.0, -decimals);  // below the last decimal's half
        // The quotients are to the measurement before.
        measure(at(100, 0, 0), at(0, 0, 0));
        measure(at(0, 0, 0), at(100 * unseen, 50, 0));
        EXPECT_EQ(texts[4], u"0") << "dx / -100";
        measure(at(0, 0, 0), at(-unseen, 50, 0));
        EXPECT_EQ(texts[0], u"0" + unit);
    }
}

TEST_F(MeasureDist, PlanViewsAddTheInPlaneLength)
{
    const std::u16string with_2d = len(500) + u"\n(2d=" + len(300) + u")";
    const struct {
        const char* what;
        int view_kind, quad;
        std::u16string text;
    } cases[] = {
        {"front view, two depths", 2, 0, with_2d},
        {"front view in the four-view layout", 2, 1, len(500)},
        {"axonometric view", 5, 0, len(500)},
        {"perspective view", 6, 0, len(500)},
    };
    for (const auto& c : cases) {
        measure(at(0, 0, 0, c.view_kind), at(300, 400, 0, c.view_kind), c.quad);
        EXPECT_EQ(std::u16string(measure_text_get(model, measure_count_get(model))), c.text) << c.what;
    }
    // Huge values give a text longer than the preview field: it is cut, not overrun.
    m.value[0] = 1e120, m.value[1] = 1e125, m.value[2] = 0, m.value[3] = 1e125;
    EXPECT_EQ(measure_distance_text(model, &m, 2).size(), size_t(kMeasureTextUnits - 1));
}
