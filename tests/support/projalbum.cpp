// The plot album of a scene written as the album blocks: sheet runs, then the entity runs
// of each sheet (no graphics, lines or text items), then the text table in UTF-16 or ANSI.
#include "support/projscene.h"

#include <cstring>

namespace {

// The number of integer runs for the entities of a sheet. A run is one field for all entities in
// turn, and the case numbers in album_ints are run numbers.
constexpr int kEntityInts = 19;

// Appends one run: the same field for each sheet, with fn given the sheet's number from 1. Calling
// it once per field stores the data field by field, not sheet by sheet.
template <class T, class Fn>
void per_sheet(std::vector<T>& out, const ProjScene& s, Fn fn)
{
    for (size_t i = 0; i < s.sheets.size(); ++i) out.push_back(fn(s.sheets[i], int(i) + 1));
}

template <class T, class Fn>
void per_entity(std::vector<T>& out, const SceneSheet& sheet, Fn fn)
{
    for (size_t e = 0; e < sheet.entities.size(); ++e) out.push_back(fn(sheet.entities[e], int(e) + 1));
}

// The order of appending is the format: there are no offsets, so the counts written here tell how
// long the later runs are. With two sheets the leading 256, ten runs of sheet values and the
// entity counts take 1 + 20 + 2 = 23 integers before the first entity run.
std::vector<int32_t> album_ints(const ProjScene& s)
{
    std::vector<int32_t> v = {256};
    // Id, frame mode, file name, date, fold marks, footer, inner and outer frame pens,
    // own pen count, header pen.
    const int32_t sheet_values[10] = {0, 0, 0, 0, 0, 1, 1, 1, 0, 1};
    for (int k = 0; k < 10; ++k) per_sheet(v, s, [&](const SceneSheet&, int i) { return k == 0 ? i : sheet_values[k]; });
    per_sheet(v, s, [](const SceneSheet& sh, int) { return int32_t(sh.entities.size()); });
    for (size_t i = 0; i < s.sheets.size(); ++i) {
        const SceneSheet& sheet = s.sheets[i];
        for (int run = 0; run < kEntityInts; ++run)
            per_entity(v, sheet, [&](const SceneEntity& e, int k) -> int32_t {
                switch (run) {
                // The third entity of the second sheet gets 203. Ids stay distinct across sheets
                // while a sheet has at most 100 entities.
                case 0: return int32_t(100 * (i + 1) + k);  // id
                case 2: return e.kind;
                case 4: return e.display_flags;
                case 9: return e.text_anchor;
                case 10: return 1;                          // text pen
                case 13: return e.graphics_kind;
                // This count and the next two must match the vertices, lines and items appended by
                // album_doubles and the text writers, or everything after them shifts.
                case 15: return int32_t(e.vertices.size());
                case 16: return int32_t(e.lines.size());
                case 17: return int32_t(e.items.size());
                default: return 0;
                }
            });
        // The lines' first and last vertices, types and pens, entity by entity in each run.
        for (int run = 0; run < 4; ++run)
            for (const SceneEntity& e : sheet.entities)
                for (const SceneLine& l : e.lines) {
                    // Lines {4, 5, 1, 1} and {1, 2, 1, 3} come out as 4 1, 5 2, 1 1, 1 3, one pair
                    // for each run.
                    const int32_t fields[4] = {l.first, l.last, l.line_type, l.pen};
                    v.push_back(fields[run]);
                }
        // The text items' anchors, pens, bold and italic flags.
        for (int run = 0; run < 4; ++run)
            for (const SceneEntity& e : sheet.entities) v.insert(v.end(), e.items.size(), run < 2 ? 1 : 0);
    }
    return v;
}

// Follows the same sheet and entity order as album_ints. Each sheet first contributes 2 + 8 + 2 =
// 12 values, spread over the sheet runs; then each sheet in turn adds its 33 entity runs, its
// vertices and its item runs.
std::vector<double> album_doubles(const ProjScene& s)
{
    std::vector<double> v;
    // At 0.025 mm a unit, 11880 x 8400 is 297 x 210 mm.
    per_sheet(v, s, [](const SceneSheet&, int) { return 11880.0; });  // A4 landscape in plot units
    per_sheet(v, s, [](const SceneSheet&, int) { return 8400.0; });
    for (int k = 0; k < 8; ++k) per_sheet(v, s, [](const SceneSheet&, int) { return 0.0; });
    for (int k = 0; k < 2; ++k) per_sheet(v, s, [](const SceneSheet&, int) { return 0.0; });
    for (const SceneSheet& sheet : s.sheets) {
        for (int run = 0; run < 33; ++run)
            per_entity(v, sheet, [&](const SceneEntity& e, int) {
                switch (run) {
                case 3: return e.view_angles[0];
                case 4: return e.view_angles[1];
                case 8: return 1.0;   // view direction x
                case 11: return 1.0;  // zoom
                case 12: return e.scale;
                case 13: return 1.0;  // scale factor
                case 14: return e.x;
                case 15: return e.y;
                case 20: return e.width;
                case 21: return 1.0;  // aspect
                case 30: return e.text_height;
                default: return 0.0;
                }
            });
        // Vertices are stored as x, y pairs, entity after entity, not as a run of x and a run of
        // y.
        for (const SceneEntity& e : sheet.entities)
            for (const auto& [x, y] : e.vertices) v.insert(v.end(), {x, y});
        // Item x, y, block width, angle, height, width value.
        for (int run = 0; run < 6; ++run)
            for (const SceneEntity& e : sheet.entities)
                v.insert(v.end(), e.items.size(), run == 4 ? 2.5 : run == 2 ? 1.0 : 0.0);
    }
    return v;
}

// Writes six texts per sheet, then five groups for each sheet's entities. Empty strings are still
// written because a text is found by its place in the table.
void utf16_texts(const ProjScene& s, ProjWriter& w)
{
    std::vector<std::u16string> t;
    for (int group = 0; group < 6; ++group)
        for (const SceneSheet& sheet : s.sheets) t.push_back(group == 0 ? sheet.name : u"");
    for (const SceneSheet& sheet : s.sheets) {
        for (size_t e = 0; e < sheet.entities.size(); ++e) t.push_back(u"");  // file paths
        for (const SceneEntity& e : sheet.entities) t.push_back(e.font);
        for (const SceneEntity& e : sheet.entities) t.push_back(e.text);
        // One font for each item, ahead of the item texts, so both groups have the length that
        // album_ints gave as the item counts.
        for (const SceneEntity& e : sheet.entities) t.insert(t.end(), e.items.size(), u"Arial");
        for (const SceneEntity& e : sheet.entities) t.insert(t.end(), e.items.begin(), e.items.end());
    }
    w.text_pair("ALBUM_TCHAR_UNI_LEN", "ALBUM_TCHAR_UNI_TXT", t);
}

void field(std::vector<uint8_t>& out, const std::u16string& text, size_t width)
{
    const std::string f = pw_ansi_field(text, width);
    out.insert(out.end(), f.begin(), f.end());
}

// A counted ANSI text: a 16-bit length, then the characters.
void counted(std::vector<uint8_t>& out, const std::u16string& text)
{
    // Low byte first: a text of 300 characters starts with 0x2C, 0x01. Two bytes limit the length
    // to 65535.
    out.push_back(uint8_t(text.size() & 0xff));
    out.push_back(uint8_t(text.size() >> 8));
    // Keeps the low byte of each character, so texts for this form must stay within U+00FF.
    for (char16_t c : text) out.push_back(uint8_t(c));
}

// The ANSI table mixes fixed-width fields with counted texts and carries two things the UTF-16
// table lacks: 256 layer characters and one flag byte for each entity.
void ansi_texts(const ProjScene& s, ProjWriter& w)
{
    std::vector<uint8_t> b;
    // The widths of the six sheet groups, 1408 bytes for each sheet in total; only the first group
    // has text.
    const size_t widths[6] = {256, 128, 256, 256, 256, 256};
    for (int group = 0; group < 6; ++group)
        for (const SceneSheet& sheet : s.sheets) field(b, group == 0 ? sheet.name : u"", widths[group]);
    for (const SceneSheet& sheet : s.sheets) {
        // Only a shortcut: with no entities the loops below would append nothing.
        if (sheet.entities.empty()) continue;
        for (size_t e = 0; e < sheet.entities.size(); ++e) field(b, u"", 260);
        for (size_t e = 0; e < sheet.entities.size(); ++e) {
            std::vector<uint8_t> layers(256, '1');
            b.insert(b.end(), layers.begin(), layers.end());
        }
        for (size_t e = 0; e < sheet.entities.size(); ++e) b.push_back(0);  // frame flags
        for (const SceneEntity& e : sheet.entities) field(b, e.font, 32);
        for (const SceneEntity& e : sheet.entities) counted(b, e.text);
        for (const SceneEntity& e : sheet.entities)
            for (size_t i = 0; i < e.items.size(); ++i) field(b, u"Arial", 32);
        for (const SceneEntity& e : sheet.entities)
            for (const std::u16string& item : e.items) counted(b, item);
    }
    w.bytes("ALBUM_TCHAR", b);
}

}  // namespace

// A scene without sheets gets none of these blocks. Otherwise the sheet count goes into INFO4 as a
// 16-bit value, and exactly one of the two text tables is written, chosen by ansi_album.
void projscene_album_write(const ProjScene& s, ProjWriter& w)
{
    if (s.sheets.empty()) return;
    std::vector<int16_t> info4(20, 0);
    info4[7] = int16_t(s.sheets.size());
    w.int16s("INFO4", info4);
    w.int32s("ALBUM_VERSION", {3});
    w.int32s("ALBUM_INT", album_ints(s));
    w.doubles("ALBUM_DOUBLE", album_doubles(s));
    if (s.ansi_album) ansi_texts(s, w);
    else utf16_texts(s, w);
    projscene_album_elements_write(s.sheets, w);
}
