/*
 * Checks how a picture's bounds follow from its calibration, and how its aspect and pixel size are
 * read from the image it references. The first test recalibrates one record in place and asks for
 * the bounds again; the second writes small BMP files, registers each path as a file reference,
 * appends a picture naming it and runs the size update. Both preset marker numbers, so that a
 * refused call can be seen to leave old values alone.
 */
#include "model/picture.h"

#include "model/fileref.h"
#include "model/model.h"
#include "support/projwriter.h"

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
    // The calibration points are 100 pixels apart and stand for a distance of 50, so one pixel is
    // 0.5 units and 400 x 200 pixels give 200 x 100.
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

namespace {

void put32(std::vector<uint8_t>* b, uint32_t v)
{
    for (int k = 0; k < 4; ++k) b->push_back(uint8_t(v >> (8 * k)));
}

// An uncompressed 24-bit BMP of w x h black pixels.
std::vector<uint8_t> bmp_bytes(int w, int h)
{
    // Rows are padded to a multiple of 4 bytes: at w = 3, 9 bytes become 12, so the 3 x 2 image
    // takes 54 + 24 = 78 bytes.
    const uint32_t row = uint32_t(3 * w + 3) & ~3u;
    std::vector<uint8_t> b = {'B', 'M'};
    put32(&b, 54 + row * h);
    put32(&b, 0);
    put32(&b, 54);
    put32(&b, 40);
    put32(&b, uint32_t(w));
    put32(&b, uint32_t(h));
    put32(&b, 1 | (24 << 16));  // planes, bits
    for (int k = 0; k < 6; ++k) put32(&b, 0);
    b.resize(b.size() + row * h);
    return b;
}

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

TEST(Picture, SizeUpdateReadsTheImageOfItsReference)
{
    ProjectModel m{};
    std::vector<uint8_t> cut = bmp_bytes(3, 2);
    // 30 bytes end inside the 40-byte info header that starts at byte 14: width, height and bit
    // depth survive, the pixels do not.
    cut.resize(30);
    struct Case {
        const char* what;
        std::string path;  // empty: the picture names no reference
        int rc;
        double aspect, width, height;
    } cases[] = {
        {"image", pw_write_bytes("plan.bmp", bmp_bytes(3, 2)), 0, 1.5, 3, 2},
        {"no reference", "", 0, 0, 0, 0},
        {"missing file", pw_temp_dir() + "/none.bmp", -1, 9, 9, 9},
        {"cut file", pw_write_bytes("cut.bmp", cut), -1, 9, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PictureRecord r{};
        // 9 marks an untouched field: a failed update must keep it, while a picture without a
        // reference is reset to 0.
        r.aspect = r.pixel_width = r.pixel_height = 9;
        if (!c.path.empty()) {
            int index = 0;
            ASSERT_EQ(fileref_find_or_add(&m, &index, wide(c.path).c_str()), 0);
            r.fileref_id = fileref_id_from_index(&m, index);
        }
        const int i = model_picture_record_count(&m);
        ASSERT_EQ(model_picture_append(&m, &r), i);
        const int rc = model_picture_size_update(&m, i);
        EXPECT_EQ(rc < 0 ? -1 : rc, c.rc);
        const PictureRecord& p = m.pictures.items[i];
        EXPECT_DOUBLE_EQ(p.aspect, c.aspect);
        EXPECT_DOUBLE_EQ(p.pixel_width, c.width);
        EXPECT_DOUBLE_EQ(p.pixel_height, c.height);
    }
    EXPECT_EQ(model_picture_size_update(&m, 9), -8002);
    model_free_all(&m);
}
