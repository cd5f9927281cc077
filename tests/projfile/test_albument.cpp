// Album entities from project files: the entity columns of ALBUM_INT and ALBUM_DOUBLE,
// the blocks after them, both text layouts and the label upgrade.
#include <gtest/gtest.h>

#include "album/albumsheet.h"
#include "album/plistdef.h"
#include "album/sheetent.h"
#include "album/sheetgfx.h"
#include "album/sheetlabel.h"
#include "album/sheetlist.h"
#include "annotation/dimtab.h"
#include "blockfile/bfcontainer.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/fileref.h"
#include "model/model.h"
#include "projfile/pfload.h"
#include "support/failalloc.h"
#include "support/loadfix.h"
#include "support/modelfix.h"
#include "support/projscene.h"
#include "support/projwriter.h"

#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Model = HeapModel;

int load(ProjectModel* m, const ProjWriter& w, PwOrder order = PwOrder::Little)
{
    return pf_load_unhooked(m, w, order);
}

std::u16string text(const char16_t* s) { return s ? std::u16string(s) : std::u16string(); }

// One sheet with two entities: a value label of graphics kind 10 with four items and a
// symbol with two lines, one text item and one picture.
ProjWriter entity_scene(int sym_items = 1, const std::string& version = "26.2", int second_kind = -9,
                        int first_kind = -18)
{
    ProjScene scene = projscene_row(2);
    scene.version = version;
    ProjWriter w = scene.writer();
    std::vector<int16_t> info4(20, 0);
    info4[7] = 1;
    w.int16s("INFO4", info4);
    w.int32s("ALBUM_VERSION", {3});
    std::vector<int32_t> ints = {256, 7, 0, 0, 0, 0, 1, 1, 1, 0, 1, 2};
    const std::vector<std::vector<int32_t>> runs = {
        {11, 12}, {0, 0}, {first_kind, second_kind}, {0, 0}, {0x40, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {3, 5},
        {1, 2},   {0, 1}, {1, 0},   {10, 2}, {0, 0}, {3, 2}, {0, 2}, {4, sym_items}, {0, 1}};
    for (const auto& r : runs) ints.insert(ints.end(), r.begin(), r.end());
    ints.insert(ints.end(), {1, 2, 2, 1, 1, 1, 3, 4});        // lines: starts, ends, types, pens
    ints.insert(ints.end(), {1, 2, 3, 4, 5, 1, 1, 1, 1, 2});  // item anchors, pens
    ints.insert(ints.end(), {0, 0, 0, 0, 1, 0, 0, 0, 0, 1});  // item bold, italic
    w.int32s("ALBUM_INT", ints);
    w.int32s("STIFTFLEX_SYM_LIN", {131, 140});
    w.int32s("PLOT_AUS_LIGHT_MODE", {1, 2, 3, 0, 5, 0});  // light modes, frame pens, frame line types
    std::vector<double> d = {2970, 2100, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2};
    for (int run = 0; run < 33; ++run) d.insert(d.end(), {double(run), 100.0 + run});
    d.insert(d.end(), {0, 0, 1, 1, 3, 0});        // label vertices: attribute 3 in vertex 3's x
    d.insert(d.end(), {0, 0, 10, 0});             // symbol vertices
    d.insert(d.end(), {1, 2, 3, 4});              // picture x0, x1, y0, y1
    for (int run = 0; run < 6; ++run)
        for (int i = 0; i < 5; ++i) d.push_back(10.0 * run + i);
    w.doubles("ALBUM_DOUBLE", d);
    w.text_pair("ALBUM_TCHAR_UNI_LEN", "ALBUM_TCHAR_UNI_TXT",
                {u"Plan", u"", u"Printer", u"", u"Arial", u"Head", u"/a/view.png", u"", u"Face1", u"Face2", u"",
                 u"Body", u"/a/pic.png", u"F1", u"F2", u"F3", u"F4", u"F5", u"own", u"42", u"x", u"6", u"sym"});
    w.text_pair("ALBUM_TCH2_UNI_LEN", "ALBUM_TCH2_UNI_TXT", {u"", u"Star"});
    return w;
}

TEST(AlbumEntities, ColumnsReachEveryEntityAndItem)
{
    for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
        Model m;
        ASSERT_EQ(load(m, entity_scene(), order), 0);
        ASSERT_EQ(sheet_entity_count(m, 1), 2);
        const SheetEntity* label = sheet_entity(m, 1, 1);
        const SheetEntity* sym = sheet_entity(m, 1, 2);
        EXPECT_EQ(label->id, 11);
        EXPECT_EQ(sym->kind, -9);
        EXPECT_EQ(label->display_flags, 0x40);
        EXPECT_EQ(label->style, 8);  // italic
        EXPECT_EQ(sym->style, 4);    // bold
        EXPECT_EQ(sym->text_anchor, 5);
        // Lines, with the newer pen block wrapped.
        ASSERT_EQ(sym->graphics.line_count, 2);
        EXPECT_EQ(sym->graphics.line_end[1], 2);
        EXPECT_EQ(sym->graphics.line_pen[1], 3);
        EXPECT_EQ(sym->graphics.line_pen[2], 12);
        // Frames and the detail link derived from them.
        EXPECT_EQ(label->light_mode, 1);
        EXPECT_EQ(label->frame_pen, 3);
        EXPECT_EQ(label->link_on, 1);
        EXPECT_EQ(label->link_line_type, 5);
        EXPECT_EQ(sym->link_on, 0);
        // Doubles: each of the thirty-three runs lands in its own field.
        EXPECT_DOUBLE_EQ(label->kept2, 1);  // the second run replaces the first
        EXPECT_DOUBLE_EQ(sym->view_point[2], 107);
        EXPECT_DOUBLE_EQ(label->zoom, 11);
        EXPECT_DOUBLE_EQ(sym->pos[1], 115);
        EXPECT_DOUBLE_EQ(label->rotation, 32);
        EXPECT_TRUE(label->extents_valid);
        EXPECT_DOUBLE_EQ(sym->graphics.vx[2], 10);
        EXPECT_DOUBLE_EQ(sym->graphics.file_frames[2], 2);  // corner 1 x
        EXPECT_DOUBLE_EQ(sym->graphics.file_frames[5], 4);  // corner 2 y
        // Item geometry runs over the sheet's five items: the symbol's item is the fifth.
        const SheetTextFields item = sheet_text_fields(&sym->graphics.texts[1]);
        EXPECT_DOUBLE_EQ(item.y, 14);
        EXPECT_DOUBLE_EQ(item.width_value, 54);
        EXPECT_EQ(item.style, 12);
        // Texts.
        EXPECT_EQ(text(sheet_get(m, 1)->name), u"Plan");
        EXPECT_EQ(text(sheet_get(m, 1)->header), u"Head");
        EXPECT_EQ(text(sym->text), u"Body");
        EXPECT_EQ(text(label->text), u"");
        EXPECT_EQ(text(sym->font), u"Face2");
        EXPECT_EQ(text(sheet_text_fields(&sym->graphics.texts[1]).font), u"F5");
        EXPECT_EQ(text(sym->graphics.texts[1].text), u"sym");
        EXPECT_EQ(label->layers[256], '1');
        char16_t path[64];
        ASSERT_NE(label->file_ref, 0);
        fileref_path_get(m, path, 64, fileref_index_from_id(m, label->file_ref));
        EXPECT_EQ(text(path), u"/a/view.png");
        EXPECT_EQ(sym->file_ref, 0);
        ASSERT_NE(sym->graphics.files[1], 0);
        // An empty name leaves entity 1's graphics unnamed and shifts nothing.
        EXPECT_EQ(text(label->graphics.name), u"");
        EXPECT_EQ(text(sym->graphics.name), u"Star");
        // The old label was upgraded: it shows a value, so old item 4 goes to slot 2.
        EXPECT_EQ(label->graphics.kind, 13);
        ASSERT_EQ(label->graphics.text_count, 4);
        EXPECT_EQ(text(label->graphics.texts[1].text), u"42");
        EXPECT_EQ(text(label->graphics.texts[2].text), u"6");
        EXPECT_EQ(text(label->graphics.texts[3].text), u"");
        EXPECT_EQ(sheet_label_attr(m, 1, 1), LABEL_OWN_TEXT);
    }
}

// The sample's album loads back as written, from either text table and byte order.
TEST(AlbumEntities, SampleAlbumLoadsBack)
{
    const ProjScene base = projscene_kitchen();
    ASSERT_EQ(base.sheets.size(), 1u);
    for (bool ansi : {false, true})
        for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
            SCOPED_TRACE(ansi ? "ANSI" : "UTF-16");
            ProjScene s = base;
            s.ansi_album = ansi;
            Model m;
            ASSERT_EQ(load(m, s.writer(), order), 0);
            ASSERT_EQ(sheet_count(m), 1);
            EXPECT_EQ(text(sheet_get(m, 1)->name), u"Plan");
            const auto& written = base.sheets[0].entities;
            ASSERT_EQ(sheet_entity_count(m, 1), int(written.size()));
            for (int i = 1; i <= int(written.size()); ++i) {
                const SceneEntity& w = written[size_t(i - 1)];
                const SheetEntity* e = sheet_entity(m, 1, i);
                EXPECT_EQ(e->id, 100 + i);
                EXPECT_EQ(e->kind, w.kind);
                EXPECT_EQ(e->pos[0], w.x);
                EXPECT_EQ(e->pos[1], w.y);
                EXPECT_EQ(e->scale, w.scale);
                EXPECT_EQ(e->text_height, w.text_height);
                EXPECT_EQ(text(e->text), w.text);
                EXPECT_EQ(text(e->font), w.font);
                EXPECT_EQ(e->layers[256], '1');
                EXPECT_EQ(text(e->code_text), w.code);
                EXPECT_EQ(e->display_flags, w.display_flags);
                EXPECT_EQ(e->view_angles[0], w.view_angles[0]);
                EXPECT_EQ(e->view_angles[1], w.view_angles[1]);
                EXPECT_EQ(e->image_width, w.width);
                EXPECT_EQ(e->text_anchor, w.text_anchor);
                const ListTableSettings& t = e->list_table;
                // The table's list is in the file: the reference holds.
                EXPECT_EQ(t.plist_id, w.list_id);
                ASSERT_EQ(t.column_count, int(w.list_columns.size()));
                for (int c = 0; c < t.column_count; ++c) {
                    EXPECT_EQ(t.columns[c].column_id, w.list_columns[size_t(c)].first);
                    EXPECT_EQ(t.columns[c].width, w.list_columns[size_t(c)].second);
                }
                const HatchPattern& g = e->graphics;
                EXPECT_EQ(g.kind, w.graphics_kind);
                ASSERT_EQ(g.vertex_count, int(w.vertices.size()));
                for (int v = 1; v <= g.vertex_count; ++v) EXPECT_EQ(g.vy[v], w.vertices[size_t(v - 1)].second);
                ASSERT_EQ(g.line_count, int(w.lines.size()));
                for (int l = 1; l <= g.line_count; ++l) {
                    const SceneLine& wl = w.lines[size_t(l - 1)];
                    EXPECT_EQ(g.line_start[l], wl.first);
                    EXPECT_EQ(g.line_end[l], wl.last);
                    EXPECT_EQ(g.line_type[l], wl.line_type);
                    EXPECT_EQ(g.line_pen[l], wl.pen);
                }
                ASSERT_EQ(g.text_count, int(w.items.size()));
                for (int k = 1; k <= g.text_count; ++k) EXPECT_EQ(text(g.texts[k].text), w.items[size_t(k - 1)]);
                if (w.kind != -25) continue;
                EXPECT_EQ(t.settings[0], w.list_pen);
                EXPECT_EQ(t.anchor, w.list_anchor);
                EXPECT_EQ(text(t.font), w.list_font);
            }
        }
}

// The sample's label names the worktop, part 19 ("  19x"), by item 2 and shows its name
// (attribute 3).
TEST(AlbumEntities, SampleLabelNamesItsTarget)
{
    Model m;
    ASSERT_EQ(load(m, projscene_kitchen().writer()), 0);
    const int label = 5;
    ASSERT_TRUE(sheet_entity_is_label(m, 1, label));
    EXPECT_EQ(sheet_label_attr(m, 1, label), 3);
    EXPECT_EQ(sheet_label_target_id(m, 1, label), 19);
    EXPECT_EQ(sheet_label_target_kind(m, 1, label), 4);
}

// The texts of entity_scene in the 8-bit block that replaces the UTF-16 table.
void ansi_texts(ProjWriter& w)
{
    w.remove("ALBUM_TCHAR_UNI_LEN");
    w.remove("ALBUM_TCHAR_UNI_TXT");
    std::vector<uint8_t> b;
    auto field = [&](const std::string& s, size_t width) {
        std::string f = s;
        f.resize(width, '\0');
        b.insert(b.end(), f.begin(), f.end());
    };
    auto counted = [&](const std::string& s) {
        b.push_back(uint8_t(s.size())), b.push_back(0);
        b.insert(b.end(), s.begin(), s.end());
    };
    field("Pl\xe4n", 256), field("", 128), field("", 256), field("", 256), field("", 256), field("Head", 256);
    field("/a/view.png", 260), field("", 260);
    std::string layers(256, '1');
    layers[6] = '0';  // layer 7
    field(layers, 256), field(layers, 256);
    b.push_back(2), b.push_back(0);  // frame flags
    field("Face1", 32), field("Face2", 32);
    counted(""), counted("Body");
    field("/a/pic.png", 260);
    for (const char* f : {"F1", "F2", "F3", "F4", "F5"}) field(f, 32);
    for (const char* t : {"own", "42", "x", "6", "sym"}) counted(t);
    w.bytes("ALBUM_TCHAR", b);
}

TEST(AlbumEntities, AnsiTextsFillTheSameFields)
{
    ProjWriter w = entity_scene();
    ansi_texts(w);
    Model m;
    ASSERT_EQ(load(m, w), 0);
    const SheetEntity* label = sheet_entity(m, 1, 1);
    const SheetEntity* sym = sheet_entity(m, 1, 2);
    EXPECT_EQ(text(sheet_get(m, 1)->name), u"Pl\u00e4n");
    EXPECT_EQ(label->frame_flags, 2);
    EXPECT_EQ(label->layers[7], '0');
    EXPECT_EQ(label->layers[8], '1');
    EXPECT_EQ(text(sym->text), u"Body");
    EXPECT_EQ(text(sym->graphics.texts[1].text), u"sym");
    EXPECT_EQ(text(label->graphics.texts[2].text), u"6");
    EXPECT_EQ(text(sym->graphics.name), u"");  // the second table is read with UTF-16 texts only
}

TEST(AlbumEntities, DamagedCountsNeverReachBeyondTheirBlocks)
{
    // A text item count of a billion: the items are dropped, the album and its sheets stay.
    ProjWriter w = entity_scene(1 << 30);
    // ANSI texts cut short inside the second entity's fields.
    w.remove("ALBUM_TCHAR_UNI_LEN");
    w.remove("ALBUM_TCHAR_UNI_TXT");
    w.bytes("ALBUM_TCHAR", std::vector<uint8_t>(256 * 6 + 300, 'a'));
    Model m;
    ASSERT_EQ(load(m, w), 0);
    ASSERT_EQ(sheet_entity_count(m, 1), 2);
    EXPECT_EQ(sheet_entity(m, 1, 2)->graphics.text_count, 0);
    EXPECT_EQ(sheet_entity(m, 1, 2)->text, nullptr);
    EXPECT_EQ(sheet_entity(m, 1, 2)->graphics.vx[2], 10);
}

// The graphics counts of ALBUM_INT (vertices, lines, text items, pictures: runs 16 to 19)
// at about 2^31 for the symbol, in a block that holds none of what they count: each
// reader stops where its block or text table ends, the count sizes nothing and settles
// at 0, and what the texts before them hold is read as written.
TEST(AlbumEntities, GraphicsCountsStopAtTheirBlocks)
{
    const struct {
        const char* what;
        int run;  // 0-based entity run of ALBUM_INT
        int32_t HatchPattern::*count;
    } counts[] = {{"vertices", 15, &HatchPattern::vertex_count},
                  {"lines", 16, &HatchPattern::line_count},
                  {"text items", 17, &HatchPattern::text_count},
                  {"pictures", 18, &HatchPattern::file_count}};
    for (const auto& c : counts)
        for (int32_t value : {INT32_MAX, INT32_MAX - 1, int32_t(1) << 30})
            for (bool ansi : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.what << " " << value << (ansi ? " ansi" : " utf-16"));
                ProjWriter w = entity_scene();
                if (ansi) ansi_texts(w);
                PwBlock* ints = w.find("ALBUM_INT");
                ASSERT_NE(ints, nullptr);
                // After the check value and eleven sheet runs: two entities per run.
                std::memcpy(ints->chunks[0].bytes.data() + 4 * (12 + 2 * c.run + 1), &value, 4);
                Model m;
                FailAlloc watch;
                watch.set_max_request(size_t(1) << 20);
                ASSERT_EQ(load(m, w), 0);
                EXPECT_EQ(watch.failures(), 0) << "a block of more than 1 MiB was asked for";
                const SheetEntity* sym = sheet_entity(m, 1, 2);
                ASSERT_NE(sym, nullptr);
                EXPECT_EQ(sym->graphics.*c.count, 0);
                EXPECT_EQ(text(sym->text), u"Body");
                EXPECT_EQ(text(sheet_get(m, 1)->header), u"Head");
                // Item counts the block cannot hold drop the whole sheet's items.
                if (c.count != &HatchPattern::text_count) {
                    EXPECT_EQ(sheet_entity(m, 1, 1)->graphics.text_count, 4);
                }
            }
}

// Blocks after the texts: explosions, codes, hidden sections, fill areas, clips,
// printer settings and reference lists.
ProjWriter further_scene(const std::string& version = "26.2")
{
    ProjWriter w = entity_scene(1, version);
    w.doubles("PLOT_ALB_EXPLOSION", {-5, 250, 50, 1, 2, 3});
    w.int32s("QRCODE_INT", {1, 2, 1, 2, -30, 3, 5, 1, -30, 2});
    w.bytes("QRCODE_CHAR", {'Q', 0, 'R', 0, 0, 0, 'x', 0, 'y', 0});
    w.int32s("INVI_SCTN_LITXT", {1, 0, 9, 0, 2, 4, 5});
    w.int32s("SYMBOL_FLA_COUNT", {0, 1});
    w.int32s("SYMBOL_FLA_FLAGS", {0, 1});
    w.int32s("SYMBOL_FLA_LENS", {3});
    w.int32s("SYMBOL_FLA_STIFT", {7});
    w.int32s("SYMBOL_FLA_FELD", {1, 2, 1});
    // A wide printer block: 32 characters of device name and two 16-bit versions, then
    // dmSize at byte 68 and dmDriverExtra at 70.
    std::vector<uint8_t> dev(4 + 80, 0);
    dev[0] = 80;
    dev[4 + 68] = 60, dev[4 + 70] = 30;  // dmSize + dmDriverExtra = 90 > 80
    w.bytes("ALBUM_DEVMODE", dev);
    w.int32s("PLOT_PART_PID_ANZ", {1, 1});
    w.int32s("PLOT_PART_PIDS", {5, 6});
    w.int32s("PLOT_PART_PID_ANZ", {2, 0});
    w.int32s("PLOT_PART_PIDS", {7, 8});
    return w;
}

TEST(AlbumFurther, BlocksAfterTheTexts)
{
    Model m;
    ASSERT_EQ(load(m, further_scene()), 0);
    const SheetEntity* label = sheet_entity(m, 1, 1);
    const SheetEntity* sym = sheet_entity(m, 1, 2);
    EXPECT_EQ(label->explosion[0], 0);
    EXPECT_EQ(label->explosion[1], 100);
    EXPECT_EQ(sym->explosion[2], 3);
    EXPECT_EQ(text(sym->code_text), u"QR");  // up to the first NUL
    EXPECT_EQ(sym->kind, -30);
    EXPECT_EQ(label->code_text, nullptr);  // the record of sheet 5 was skipped
    ASSERT_EQ(label->hidden_lines.count, 1);
    EXPECT_EQ(label->hidden_lines.items[1], 9);
    ASSERT_EQ(sym->hidden_texts.count, 2);
    EXPECT_EQ(sym->hidden_texts.items[2], 5);
    ASSERT_EQ(sym->graphics.group_count, 1);
    EXPECT_EQ(sym->graphics.group_values[1], 7);
    EXPECT_EQ(sym->graphics.group_indices[3], 1);
    EXPECT_EQ(sheet_get(m, 1)->printer_settings, nullptr);  // its own sizes exceed the block
    // Without PLOT_ENTITY_TYPE the earlier pair is the one read.
    ASSERT_EQ(label->refs.count, 1);
    EXPECT_EQ(label->refs.first[1], 5);
    EXPECT_EQ(label->refs.second[1], 4);
}

TEST(AlbumFurther, PrinterSettingsAndReferenceVersions)
{
    ProjWriter w = further_scene();
    w.remove("ALBUM_DEVMODE");
    std::vector<uint8_t> dev(4 + 80, 0);
    dev[0] = 80;
    dev[4 + 36] = 0xFF, dev[4 + 37] = 0x4E;  // the device name's characters 18 and 19: U+4EFF
    dev[4 + 38] = 0xFF, dev[4 + 39] = 0x4E;
    dev[4 + 68] = 60, dev[4 + 70] = 20;      // dmSize + dmDriverExtra = 80, the block's size
    w.bytes("ALBUM_DEVMODE", dev);
    w.int32s("PLOT_ENTITY_TYPE", {6, 4});
    Model a;
    ASSERT_EQ(load(a, w), 0);
    ASSERT_NE(sheet_get(a, 1)->printer_settings, nullptr);
    EXPECT_EQ(sheet_get(a, 1)->printer_settings_size, 80);
    const SheetEntity* label = sheet_entity(a, 1, 1);
    // The later pair, kinds from PLOT_ENTITY_TYPE, normalised: parts before groups.
    ASSERT_EQ(label->refs.count, 2);
    EXPECT_EQ(label->refs.first[1], 8);
    EXPECT_EQ(label->refs.second[1], 4);
    EXPECT_EQ(label->refs.first[2], 7);
    EXPECT_EQ(label->refs.second[2], 6);
    // Version 21 files announce sizes without their bytes: nothing is kept.
    ProjWriter old = further_scene("21.0");
    old.remove("ALBUM_DEVMODE");
    old.bytes("ALBUM_DEVMODE", dev);
    Model b;
    ASSERT_EQ(load(b, old), 0);
    EXPECT_EQ(sheet_get(b, 1)->printer_settings, nullptr);
    EXPECT_EQ(sheet_entity_count(b, 1), 2);
}

// The second entity as a parts-list table.
ProjWriter list_scene()
{
    ProjWriter w = entity_scene(1, "26.2", -25);
    w.int32s("ASL_LISTE_PID", {7});
    w.doubles("ASL_MAX_HOEHE", {500});
    w.int32s("ASL_POS_ALIGN", {4});
    w.int32s("ASL_TEXTSTIFT", {200});
    w.doubles("ASL_FONTH", {3.5});
    w.int32s("ASL_FONT_FLANG", {40});
    w.utf16("ASL_FONT_FAMILY", u"Helvetica Neue Extended Condensed Bold X");
    w.int32s("ASL_SPALTEN_ZAHLEN", {3});
    w.int32s("ASL_SPALTEN_ORI_PIDS", {5, 0, 3});
    w.doubles("ASL_SPALTEN_BREITEN", {50, 0, 30});
    return w;
}

TEST(AlbumFurther, ListTables)
{
    Model m;
    ASSERT_EQ(load(m, list_scene()), 0);
    const ListTableSettings& t = sheet_entity(m, 1, 2)->list_table;
    EXPECT_EQ(t.plist_id, 0);  // the file has no list 7: the dangling reference goes
    EXPECT_EQ(t.anchor, 4);
    EXPECT_EQ(t.settings[0], 200);  // the older pen block is taken unwrapped
    EXPECT_EQ(text(t.font), u"Helvetica Neue Extended Condens");  // 31 characters kept
    // The reader's synchronisation sorts the entries and drops the one of column 0.
    ASSERT_EQ(t.column_count, 2);
    EXPECT_EQ(t.columns[0].column_id, 3);
    EXPECT_DOUBLE_EQ(t.columns[0].width, 30);
    EXPECT_EQ(t.columns[1].column_id, 5);
    EXPECT_EQ(sheet_list_table_setting(m, 1, 2, 6), 1);  // a text pen of 0 reads as 1
    EXPECT_EQ(sheet_list_table_setting(m, 1, 2, 5), 0);
    // Text pens of 0 or less are kept as pen 1, in the older block and in setting 6.
    ProjWriter pens = list_scene();
    pens.remove("ASL_TEXTSTIFT");
    pens.int32s("ASL_TEXTSTIFT", {0});
    pens.int32s("ASL_MEHR_STIFTE", {2, 3, 4, 5, 6, -3, 7, 8, 9});
    Model p;
    ASSERT_EQ(load(p, pens), 0);
    const ListTableSettings& q = sheet_entity(p, 1, 2)->list_table;
    EXPECT_EQ((std::vector<int>(q.settings, q.settings + 10)), (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 7, 8, 9}));
    // Without either text-pen block the later list-table blocks are not read.
    ProjWriter w = list_scene();
    w.remove("ASL_TEXTSTIFT");
    Model n;
    ASSERT_EQ(load(n, w), 0);
    EXPECT_EQ(sheet_entity(n, 1, 2)->list_table.column_count, 0);
    EXPECT_EQ(sheet_entity(n, 1, 2)->list_table.plist_id, 0);
}

// The second entity as a plot dimension in the columnar layout, attached to entity 1.
// Entries of a list table follow the columns of the list the entity shows.
TEST(AlbumFurther, ListTableColumnsFollowTheirList)
{
    Model m;
    ASSERT_EQ(load(m, list_scene()), 0);
    ListTableSettings& t = sheet_entity(m, 1, 2)->list_table;
    t.plist_id = 7;  // the entity shows list 7, added below
    auto set_entries = [&](std::vector<std::pair<int, double>> entries) {
        ASSERT_EQ(sheet_list_table_columns_resize(m, 1, 2, int(entries.size())), 0);
        for (size_t i = 0; i < entries.size(); ++i) t.columns[i] = {entries[i].first, entries[i].second, 0};
    };
    auto entries = [&] {
        std::vector<std::pair<int, double>> v;
        for (int i = 0; i < t.column_count; ++i) v.push_back({t.columns[i].column_id, t.columns[i].width});
        return v;
    };
    auto add_list = [&](int id, std::vector<std::pair<int, double>> columns) {
        const int list = plist_add(m);
        plist_set_id(m, list, id);
        for (auto [column_id, width] : columns) {
            const int c = plist_column_add(m, list);
            plist_column_set_id(m, list, c, column_id);
            plist_column_set_width(m, list, c, width);
        }
    };
    using Entries = std::vector<std::pair<int, double>>;
    t.font_height = 2.5;

    // Without a list of that id the check only sorts and drops column 0.
    set_entries({{5, 50}, {0, 0}, {3, 30}});
    int changed = 0;
    EXPECT_EQ(sheet_list_table_sync_columns(m, 1, 2, 1, &changed), 0);
    EXPECT_EQ(entries(), (Entries{{3, 30}, {5, 50}}));
    EXPECT_EQ(changed, 1);

    add_list(8, {{3, 1}});
    add_list(7, {{3, 2}, {4, 4}, {5, 6}});
    set_entries({{5, 50}, {0, 0}, {3, 30}});
    changed = 0;
    EXPECT_EQ(sheet_list_table_sync_columns(m, 1, 2, 1, &changed), 0);
    EXPECT_EQ(entries(), (Entries{{3, 30}, {4, 10}, {5, 50}}));  // new: font height x list width
    EXPECT_EQ(changed, 1);
    changed = 0;
    EXPECT_EQ(sheet_list_table_sync_columns(m, 1, 2, 1, &changed), 0);
    EXPECT_EQ(changed, 0);

    // Columns the list no longer has and duplicates go.
    set_entries({{9, 90}, {4, 40}, {4, 41}, {3, 30}, {5, 50}});
    EXPECT_EQ(sheet_list_table_sync_columns(m, 1, 2, 1, &changed), 0);
    EXPECT_EQ(entries(), (Entries{{3, 30}, {4, 40}, {5, 50}}));
    // Without the check the entries are only sorted.
    set_entries({{9, 90}, {4, 40}, {3, 30}});
    EXPECT_EQ(sheet_list_table_sync_columns(m, 1, 2, 0, nullptr), 0);
    EXPECT_EQ(entries(), (Entries{{3, 30}, {4, 40}, {9, 90}}));

    EXPECT_EQ(sheet_list_table_sync_columns(m, 1, 9, 1, &changed), -8003);

    // Fallbacks to the list: pens, font height, and the widths asked of another list.
    const int seven = plist_index_by_id(m, 7), eight = plist_index_by_id(m, 8);
    plist_set_pen2(m, seven, 12);
    t.settings[1] = -1;
    EXPECT_EQ(sheet_list_table_pen1(m, seven, 1, 2), 12);
    t.settings[1] = 0;
    EXPECT_EQ(sheet_list_table_pen1(m, seven, 1, 2), 0);
    EXPECT_EQ(sheet_list_table_pen1(m, 99, 1, 2), -2);
    EXPECT_EQ(sheet_list_table_column_width(m, 1, 2, eight, 1), -2.0);
    EXPECT_EQ(sheet_list_table_column_width(m, 1, 2, seven, 2), 40);
    t.font_height = 0;
    plist_set_font_ascent(m, seven, 3.5);
    EXPECT_EQ(sheet_list_table_font_height(m, seven, 1, 2), 3.5);
    EXPECT_EQ(sheet_list_table_font_height(m, 99, 1, 2), -2.0);
}

TEST(AlbumFurther, PlotDimensionColumns)
{
    ProjWriter w = entity_scene(1, "26.2", -23);
    SceneDim first, second;
    first.kind = 1, first.id = 31, first.pens[0] = 5, first.font = u"Courier";
    second.kind = 2, second.id = 32;
    // The second pair names no album entity.
    pw_mass_columns(w, {first, second}, DimColumnsForm{"P_MASS_", 6, -1, {{1, 2}, {0, 1}}, {{11, 0}, {0, 0}}});
    Model m;
    ASSERT_EQ(load(m, w), 0);
    const SheetEntity* dim = sheet_entity(m, 1, 2);
    ASSERT_NE(dim->dim, nullptr);
    EXPECT_EQ(dim->dim->kind, 1);
    EXPECT_EQ(dim->dim->id, 31u);
    EXPECT_EQ(dim->attached[0], 11);
    EXPECT_EQ(dim->dim->style.mass_text_stift, 5);
    EXPECT_EQ(std::u16string(dim_style_font(&dim->dim->style)), u"Courier");
    EXPECT_EQ(sheet_entity(m, 1, 1)->dim, nullptr);
}

// The second entity as a plot dimension in the older layout (no P_MASS_INDEX), one
// column value per dimension.
TEST(AlbumFurther, PlotDimensionBlocksOfOlderFiles)
{
    ProjWriter w = entity_scene(1, "26.2", -23);
    std::vector<int32_t> ints = {11, 0, 20, 1, 12, 5, 6, 7, 8, 2, 3, 9};  // attached ids .. layer
    ints.resize(ints.size() + 22, 0);                                      // two stored pairs, two unused
    ints.insert(ints.end(), {5, -2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 7, 1, 0});
    w.int32s("PLOTMASS_INT", ints);
    w.int32s("STIFTFLEX_PBM_TEXT", {131});
    w.doubles("PLOT_MASS_DOUBLE", {3, 0.8, 0.5, 1, 0, -0.1, 0.2, 0, -4, 9, 0, 0, 0});
    w.text_pair("PLOTMASS_CH_UNI_LEN", "PLOTMASS_CH_UNI_TXT", {u"Courier", u"pre", u"suf", u"odd", u"under"});
    for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
        Model m;
        ASSERT_EQ(load(m, w, order), 0);
        const SheetEntity* e = sheet_entity(m, 1, 2);
        ASSERT_NE(e->dim, nullptr);
        const DimRecord& r = *e->dim;
        EXPECT_EQ(e->attached[0], 11);
        EXPECT_EQ(r.kind, 20);
        EXPECT_EQ(r.style.mass_dezimalen, 9);
        EXPECT_EQ(r.style.mass_text_stift, 3);  // the newer pen block, wrapped
        EXPECT_EQ(r.style.mass_linien_stift, 6);
        EXPECT_EQ(r.layer, 1);                 // every album dimension sits on layer 1
        EXPECT_EQ(r.style.mass_mit_dm_zeichen, 1);
        EXPECT_EQ(r.style.mass_lage, 2);
        EXPECT_EQ(r.style.mass_in_ou, 1);
        EXPECT_EQ(r.style.mass_laenge_abstand_typ, 4);
        EXPECT_EQ(r.style.mass_laenge_abstand, -4);  // kept as stored
        EXPECT_EQ(r.style.mass_text_abstand_mm, 0.5);
        EXPECT_EQ(text(r.style.mass_font_name), u"Courier");
        EXPECT_EQ(text(r.style_texts.mass_stil_nachtext), u"suf");
        EXPECT_EQ(text(r.style_texts.mass_stil_untertext), u"under");
        EXPECT_EQ(sheet_entity(m, 1, 1)->dim, nullptr);
    }
    // A damaged PLOTMASS_INT costs the dimensions' values, not the load.
    w.remove("PLOTMASS_INT");
    w.int32s("PLOTMASS_INT", {11, 0, 20});
    Model m;
    ASSERT_EQ(load(m, w), 0);
    ASSERT_NE(sheet_entity(m, 1, 2)->dim, nullptr);
    EXPECT_EQ(sheet_entity(m, 1, 2)->dim->kind, 20);
    EXPECT_EQ(sheet_entity(m, 1, 2)->dim->style.mass_text_abstand_mm, 0);
}

// Two plot dimensions in the older layout: every column holds one run per dimension,
// and the suffix of dimension j is string 2(j - 1) of its group of 2c.
TEST(AlbumFurther, PlotDimensionSuffixesOfTwoDimensions)
{
    ProjWriter w = entity_scene(1, "26.2", -23, -23);
    // One dimension's values and the width of each of its columns.
    const std::vector<int32_t> one = {11, 0, 20, 1, 12, 5, 6, 7, 8, 2, 3, 9, 0, 5, -2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 7, 1, 0};
    std::vector<int> widths(12, 1);
    widths.insert(widths.end(), {22, 1, 1, 2, 1, 1, 1, 3, 1, 1, 1, 1, 1});
    std::vector<int32_t> ints;
    size_t at = 0;
    for (int width : widths) {
        for (int dim = 0; dim < 2; ++dim)
            for (int k = 0; k < width; ++k) ints.push_back(width == 22 ? 0 : one[at + size_t(k)]);
        at += width == 22 ? 1 : size_t(width);
    }
    w.int32s("PLOTMASS_INT", ints);
    std::vector<double> doubles;
    for (double v : {3.0, 0.8, 0.5, 1.0, 0.0, -0.1, 0.2, 0.0}) doubles.insert(doubles.end(), {v, v});
    doubles.insert(doubles.end(), {-4, 9, -4, 9, 0, 0, 0, 0, 0, 0});
    w.doubles("PLOT_MASS_DOUBLE", doubles);
    w.text_pair("PLOTMASS_CH_UNI_LEN", "PLOTMASS_CH_UNI_TXT",
                {u"Courier", u"Mono", u"pre1", u"pre2", u"suf1", u"odd1", u"suf2", u"odd2", u"under1", u"under2"});
    Model m;
    ASSERT_EQ(load(m, w), 0);
    const char16_t* prefixes[2] = {u"pre1", u"pre2"};
    const char16_t* suffixes[2] = {u"suf1", u"suf2"};
    const char16_t* unders[2] = {u"under1", u"under2"};
    for (int e = 1; e <= 2; ++e) {
        const SheetEntity* ent = sheet_entity(m, 1, e);
        ASSERT_NE(ent->dim, nullptr) << e;
        EXPECT_EQ(text(ent->dim->style_texts.mass_stil_vortext), prefixes[e - 1]) << e;
        EXPECT_EQ(text(ent->dim->style_texts.mass_stil_nachtext), suffixes[e - 1]) << e;
        EXPECT_EQ(text(ent->dim->style_texts.mass_stil_untertext), unders[e - 1]) << e;
    }
    EXPECT_EQ(text(sheet_entity(m, 1, 2)->dim->style.mass_font_name), u"Mono");
}

// A label built in memory with the given item texts; attribute in vertex 3's x.
struct Label {
    Model m;
    Label(int code, int attr, std::vector<std::u16string> items, int kind = 13)
    {
        album_sheet_add(m);
        AlbumSheet* s = sheet_get(m, 1);
        sheet_entities_reserve(s, 1);
        s->entity_count = 1;
        HatchPattern& g = sheet_entity(m, 1, 1)->graphics;
        sheet_entity(m, 1, 1)->kind = code;
        g.kind = kind;
        g.vertex_count = 3;
        sheet_graphics_vertices(&g, 3);
        g.vx[3] = attr;
        g.text_count = int(items.size());
        sheet_graphics_items(&g, g.text_count);
        for (size_t i = 0; i < items.size(); ++i)
            if (!items[i].empty()) str_set_copy(&g.texts[i + 1].text, items[i].c_str());
    }
};

TEST(AlbumLabels, TargetsComeFromItemTexts)
{
    const struct {
        std::vector<std::u16string> items;
        int id, kind;
    } cases[] = {
        {{u"", u"  42x", u"", u"6"}, 42, 6},
        {{u"", u"x42", u"", u"0"}, 0, 4},
        {{u"", u"7", u"", u""}, 7, 4},
        {{u"", u"7", u"6"}, 7, 4},  // three items: always a part
        {{u"9"}, 0, 4},
    };
    for (const auto& c : cases) {
        Label l(-18, 3, c.items);
        EXPECT_EQ(sheet_label_target_id(l.m, 1, 1), c.id);
        EXPECT_EQ(sheet_label_target_kind(l.m, 1, 1), c.kind);
    }
}

TEST(AlbumLabels, ShownValueAndTargetWrites)
{
    EXPECT_EQ(sheet_label_shows_value(Label(-18, 3, {u"a"}).m, 1, 1), 1);
    EXPECT_EQ(sheet_label_shows_value(Label(-18, 4, {u"a"}).m, 1, 1), 0);
    EXPECT_EQ(sheet_label_shows_value(Label(-24, 4, {u"a"}).m, 1, 1), 1);
    Model none;
    EXPECT_EQ(sheet_label_attr(none, 1, 1), LABEL_OWN_TEXT);
    Label one(-18, 3, {u"a"});
    sheet_label_set_target_id(one.m, 1, 1, 7);
    EXPECT_EQ(sheet_entity(one.m, 1, 1)->graphics.text_count, 1);
    Label two(-18, 3, {u"a", u"b"});
    sheet_label_set_target_id(two.m, 1, 1, 7);
    EXPECT_EQ(text(sheet_entity(two.m, 1, 1)->graphics.texts[2].text), u"7");
}

// The shown attribute is vertex 3's x, truncated; a stored value that no int holds
// names no attribute, and the label shows its own text.
TEST(AlbumLabels, ShownAttributeOfAnyStoredValue)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double stored;
        int attr;
    } cases[] = {{46.9, 46},
                 {-3.5, -3},
                 {2147483647.9, INT32_MAX},
                 {-2147483648.9, INT32_MIN},
                 {2147483648.0, LABEL_OWN_TEXT},
                 {-2147483649.0, LABEL_OWN_TEXT},
                 {1e300, LABEL_OWN_TEXT},
                 {-inf, LABEL_OWN_TEXT},
                 {std::numeric_limits<double>::quiet_NaN(), LABEL_OWN_TEXT}};
    for (const auto& c : cases) {
        Label l(-24, 0, {u"a"});
        sheet_entity(l.m, 1, 1)->graphics.vx[3] = c.stored;
        EXPECT_EQ(sheet_label_attr(l.m, 1, 1), c.attr) << c.stored;
    }
}

TEST(AlbumLabels, UpgradeOfALabelShowingItsItems)
{
    Label l(-18, 4, {u"a", u"b", u"c"}, 9);
    album_upgrade_labels(l.m);
    const HatchPattern& g = sheet_entity(l.m, 1, 1)->graphics;
    EXPECT_EQ(g.kind, 12);
    ASSERT_EQ(g.text_count, 3);
    EXPECT_EQ(text(g.texts[1].text), u"b");  // old item 1 then old item 2 went to slot 1
    EXPECT_EQ(text(g.texts[2].text), u"c");
    EXPECT_EQ(text(g.texts[3].text), u"");
    EXPECT_EQ(sheet_label_attr(l.m, 1, 1), LABEL_OWN_TEXT);
}

}  // namespace
