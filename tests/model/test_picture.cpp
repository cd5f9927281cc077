#include "model/picture.h"

#include "model/model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Picture, BoundsFromTheCalibration)
{
    ProjectModel m{};
    PictureRecord r{};
    r.anchor_x = 10, r.anchor_y = 20;
    r.cal_x1 = 0, r.cal_y1 = 0, r.cal_x2 = 100, r.cal_y2 = 0, r.cal_distance = 50;
    r.pixel_width = 400, r.pixel_height = 200;
    ASSERT_EQ(model_picture_append(&m, &r), 0);
    double x = -1, y = -1, w = -1, h = -1;
    EXPECT_EQ(model_picture_bounds(&m, &x, &y, &w, &h), -1);  // nothing shown
    model_picture_count_set(&m, 1);
    ASSERT_EQ(model_picture_bounds(&m, &x, &y, &w, &h), 0);
    EXPECT_DOUBLE_EQ(x, 10);
    EXPECT_DOUBLE_EQ(y, 20);
    EXPECT_DOUBLE_EQ(w, 200);
    EXPECT_DOUBLE_EQ(h, 100);
    // A calibration distance of 0 or NaN, or points at one place, give no bounds.
    for (double distance : {0.0, std::numeric_limits<double>::quiet_NaN(), 1e300 * 1e300}) {
        m.pictures.items[0].cal_distance = distance;
        x = -7;
        EXPECT_EQ(model_picture_bounds(&m, &x, &y, &w, &h), -1);
        EXPECT_EQ(x, -7);
    }
    model_free_all(&m);
}
