// Texts and leaders of older project files: raw little-endian records of fonts, texts
// and leaders, decoded by offset. A block must hold exactly the records its count
// names; anything else refuses the block, so no record is read past its end.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "annotation/dimunit.h"
#include "annotation/textextent.h"
#include "annotation/texttab.h"
#include "appearance/pen.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "core/enc.h"
#include "core/mathdeg.h"
#include "model/header.h"
#include "model/model.h"
#include "projfile/pfown.h"

namespace {

enum : int { kFontBytes = 80, kTextBytes = 360, kLeaderBytes = 56 };
// The flag bit older files set for a centred text (read, not used in drawing).
enum : int { kTextCentred = 1 };

int32_t le32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }

double le_double(const uint8_t* p)
{
    uint64_t bits = 0;
    for (int k = 7; k >= 0; --k) bits = bits << 8 | p[k];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The records of a raw block, count records of size bytes; false when the block is
// missing or does not hold exactly that many.
bool records_read(FILE* s, int id, int64_t count, int size, std::vector<uint8_t>& out, ProjFileReader* r)
{
    if (count <= 0) return false;
    const int64_t bytes = count * size;
    if (!projfile_block_exists(id, r) || int64_t(projfile_block_count(id, r)) != bytes) return false;
    out.assign(size_t(bytes), 0);
    return projfile_block_read_raw(s, out.data(), bytes, id, r) == 0;
}

int pen_of_colour(ProjectModel* model, int32_t colour)
{
    for (int pen = 1; pen <= 128; ++pen) {
        uint32_t packed = 0;
        for (int c = 0; c < 3; ++c) {
            double v = pen_screen_color_component(model, pen, c) * 255.0;
            v = v < 0 ? 0 : (v > 255 ? 255 : v);
            packed |= uint32_t(std::lround(v)) << (8 * c);
        }
        if (packed == uint32_t(colour)) return pen;
    }
    return 1;
}

std::u16string ansi(const uint8_t* p, int n)
{
    int len = 0;
    while (len < n && p[len]) ++len;
    const char16_t* wide = str_ansi_to_wide_ring(reinterpret_cast<const char*>(p), len, -1);
    return wide ? std::u16string(wide) : std::u16string();
}

}  // namespace

int projfile_read_font_counts(FILE* stream, int* font_count, int* text_count, ProjFileReader* reader)
{
    *font_count = *text_count = 0;
    if (!projfile_block_exists(BLK_NEU_LOGFONTS, reader) || !projfile_block_exists(BLK_NEU_TEXTS, reader)) return -1;
    *font_count = projfile_block_read_int(stream, BLK_NEU_LOGFONTS, reader);
    *text_count = projfile_block_read_int(stream, BLK_NEU_TEXTS, reader);
    return 0;
}

int projfile_read_texts(FILE* stream, int font_count, int n, ProjectModel* model, ProjFileReader* reader)
{
    std::vector<uint8_t> fonts, texts;
    if (font_count > 0 && !records_read(stream, BLK_NEU_LOGFONTS, font_count, kFontBytes, fonts, reader)) return -1;
    if (font_count < 0) font_count = 0;
    if (!records_read(stream, BLK_NEU_TEXTS, n, kTextBytes, texts, reader)) return -1;
    // The older texts replace the table; their ids are 1..n.
    text_tables_free(model);
    if (text_tables_reserve(model, n) < 0) return -1;
    text_count_set(model, n);
    const std::u16string unit = model_unit_name(model);
    const double s = model_scale(model) / 1000.0 * dim_unit_meters_by_name(unit.c_str());
    static const uint8_t no_font[kFontBytes] = {};
    for (int i = 1; i <= n; ++i) {
        const uint8_t* t = texts.data() + size_t(i - 1) * kTextBytes;
        const int32_t f = le32(t);
        // A text naming no font record is drawn in the default font.
        const uint8_t* font = f >= 0 && f < font_count ? fonts.data() + size_t(f) * kFontBytes : no_font;
        std::u16string face;
        for (int k = 0; k < 32 && font[28 + k]; ++k) face.push_back(char16_t(font[28 + k]));
        if (face.empty()) face = u"Arial";
        // The size in drawing units follows the structure; its leading int is the screen font's.
        const double height = std::fabs(le_double(font + 64));
        const double size2 = le_double(font + 72);
        const std::u16string string = ansi(t + 40, 256);
        const double angle = le_double(t + 24);
        TextDrawParams params{};
        params.text = string.c_str();
        params.anchor_kind = 12;
        params.face = face.c_str();
        params.height = dim_len_to_mm_by_name(model, height);
        params.width_value = size2;
        TextExtent extent{};
        text_extent_get(&params, &extent);
        const double width =
            (s * extent.y1 * math_sin_deg(angle) + math_cos_deg(angle) * (extent.x1 - extent.x0)) * 1.2;
        text_string_set(model, i, string.c_str());
        text_id_set(model, i, i);
        text_anchor_set(model, i, 12);
        text_view_kind_set(model, i, le32(t + 4));
        text_pos_set(model, i, le_double(t + 8), le_double(t + 16));
        text_block_width_set(model, i, width);
        text_angle_set(model, i, angle);
        text_layer_set(model, i, le32(t + 32));
        text_pen_set(model, i, pen_of_colour(model, le32(t + 304)));
        text_flag_set(model, i, kTextCentred, std::fabs(le_double(t + 344) - 5.0) <= 1.0 ? 1 : 0);
        text_flag_set(model, i, TEXT_FLAG_BOLD, le32(font + 16) > 400 ? 1 : 0);
        text_flag_set(model, i, TEXT_FLAG_ITALIC, font[20] ? 1 : 0);
        text_height_set(model, i, height);
        text_width_factor_set(model, i, size2);
        text_font_set(model, i, face.c_str());
    }
    text_last_id_update(model);
    return 0;
}

int projfile_read_leaders(FILE* stream, int count, ProjectModel* model, ProjFileReader* reader)
{
    std::vector<uint8_t> records;
    if (!records_read(stream, BLK_NEU_LEADERS, count, kLeaderBytes, records, reader)) return -1;
    int k = 0;
    for (int m = 0; m < count; ++m) k += le32(records.data() + size_t(m) * kLeaderBytes) > 0;
    if (k == 0) return -1;
    leader_table_free(model);
    for (int m = 1; m <= count; ++m) {
        const uint8_t* p = records.data() + size_t(m - 1) * kLeaderBytes;
        if (le32(p) <= 0) continue;
        const int at = leader_append(model);
        if (at < 0) return -1;
        const double lx = le_double(p + 8), ly = le_double(p + 16);
        double tx, ty;
        text_pos_get(model, m, &tx, &ty);
        Leader* l = leader_get(model, at);
        l->text_id = text_id_get(model, m);
        l->pen = le32(p + 24);
        l->line_type = le32(p + 28);
        l->knee = le_double(p + 32);
        l->arrow = le_double(p + 48);
        // What the older record keeps: the way from the leader point to the text.
        l->end[0] = tx - lx;
        l->end[1] = ty - ly;
        l->side = ly > 0 ? 1 : 7;
        if (lx < 0) text_anchor_set(model, m, 9);
    }
    return 0;
}
