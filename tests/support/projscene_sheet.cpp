/*
 * Turns the notes and sheets of a scene into the named blocks of a project file. Most blocks are
 * stored by column: column() appends one field of every element before the next field starts, so
 * the order of the calls is the file layout. Each writer fills its vectors first and then hands
 * them to ProjWriter, which keeps the blocks in call order. Strings and cut ids have no fixed
 * length, so many of them go out as one joined run that a column of lengths or counts splits
 * again.
 */
#include "support/projscene_sheet.h"

#include "support/projscene.h"
#include "support/projwriter.h"

#include <algorithm>

namespace {

// Appends one column: get(element) for every element.
template <class T, class V, class Get>
void column(std::vector<V>& out, const std::vector<T>& items, Get get)
{
    // Two texts with ids 7 and 8 and pens 1 and 3 give 7 8 1 3. The explicit V() narrows silently,
    // which the size_t lengths passed as int32_t rely on.
    for (const T& item : items) out.push_back(V(get(item)));
}

// Texts from..from+count-1 as fixed ANSI fields of one width.
std::string ansi_fields(const std::vector<std::u16string>& texts, size_t from, size_t count, size_t width)
{
    // The range is not checked, so from + count must not exceed texts.size().
    std::string out;
    for (size_t i = from; i < from + count; ++i) out += pw_ansi_field(texts[i], width);
    return out;
}

void texts_write(const SceneNotes& n, ProjWriter& w)
{
    // Only 180 selects the older layout; -1 gets the current one and merely leaves out
    // TEXT_VERSION below.
    const bool older = n.text_version == 180;
    const auto& t = n.texts;
    std::vector<int32_t> ints, ints3;
    std::vector<double> doubles;
    std::vector<std::u16string> faces;
    std::u16string all;
    column(ints, t, [](const SceneText& x) { return x.id; });
    column(ints, t, [](const SceneText& x) { return x.anchor; });
    column(ints, t, [](const SceneText& x) { return x.view; });
    column(ints, t, [](const SceneText& x) { return x.layer; });
    column(ints, t, [](const SceneText& x) { return x.pen; });
    column(ints, t, [](const SceneText& x) { return x.model_units; });
    // Lengths count UTF-16 units and are the only way to cut TEXT_UNICODE back into texts. They
    // are stored even when that block is switched off.
    column(ints, t, [](const SceneText& x) { return x.text.size(); });
    // Bold and italic move between blocks: the older layout keeps them in TEXT_INT, straight after
    // the lengths and before the point and part numbers, so it has 11 integers per text against 7
    // now. The reference lets the same two calls serve both layouts.
    std::vector<int32_t>& style = older ? ints : ints3;
    column(style, t, [](const SceneText& x) { return x.bold; });
    column(style, t, [](const SceneText& x) { return x.italic; });
    if (older) {
        column(ints, t, [](const SceneText& x) { return x.point_no; });
        column(ints, t, [](const SceneText& x) { return x.part_id; });
    }
    column(doubles, t, [](const SceneText& x) { return x.x; });
    column(doubles, t, [](const SceneText& x) { return x.y; });
    column(doubles, t, [](const SceneText&) { return 99.0; });  // stored block width
    // The current layout has one more double ahead of the angle, 7 per text against 6. Dropping
    // the zeros would shift angle, height and width by a column.
    if (!older) column(doubles, t, [](const SceneText&) { return 0.0; });
    column(doubles, t, [](const SceneText& x) { return x.angle; });
    column(doubles, t, [](const SceneText& x) { return x.height; });
    column(doubles, t, [](const SceneText& x) { return x.width; });
    for (const SceneText& x : t) faces.push_back(x.face), all += x.text;

    w.int32s("TEXT_ANZAHL", {int32_t(t.size())});
    if (n.text_version >= 0) w.int32s("TEXT_VERSION", {n.text_version, 0});
    w.int32s("TEXT_INT", ints);
    if (!older) w.int32s("TEXT_INT3", ints3);
    w.doubles("TEXT_DOUBLE", doubles);
    // The switch covers the faces alone; the texts themselves stay UTF-16 either way.
    if (n.ansi)
        w.ansi("TEXT_TCHAR", ansi_fields(faces, 0, faces.size(), 32));
    else
        w.text_pair("TEXT_TCHAR_UNI_LEN", "TEXT_TCHAR_UNI_TXT", faces);
    if (n.text_strings) w.utf16("TEXT_UNICODE", all);

    // Leaders share the version of the texts and are reached only when there is at least one text.
    if (n.leaders.empty()) return;
    const auto& l = n.leaders;
    std::vector<int32_t> lints;
    std::vector<double> ldoubles;
    column(lints, l, [](const SceneLeader& x) { return x.text_id; });
    column(lints, l, [](const SceneLeader& x) { return x.pen; });
    column(lints, l, [](const SceneLeader& x) { return x.line_type; });
    column(lints, l, [](const SceneLeader& x) { return x.side; });
    if (older) {
        column(lints, l, [](const SceneLeader& x) { return x.point_no; });
        column(lints, l, [](const SceneLeader& x) { return x.part_id; });
    }
    column(ldoubles, l, [](const SceneLeader& x) { return x.end_x; });
    column(ldoubles, l, [](const SceneLeader& x) { return x.end_y; });
    column(ldoubles, l, [](const SceneLeader& x) { return x.knee; });
    column(ldoubles, l, [](const SceneLeader& x) { return x.arrow; });
    w.int32s("LEADERS_1_INT", {int32_t(l.size())});
    w.int32s("LEADERS_INT", lints);
    w.doubles("LEADERS_DOUBLE", ldoubles);
}

void sections_write(const SceneNotes& n, ProjWriter& w)
{
    const auto& s = n.sections;
    std::vector<int32_t> ints, ints1, ints2, ints3;
    std::vector<double> doub, pos, doub1, doub2;
    std::vector<std::u16string> texts, fonts;
    const auto zero = [](const SceneSection&) { return 0; };
    column(ints, s, [](const SceneSection& x) { return x.line_type; });
    column(ints, s, [](const SceneSection& x) { return x.pen; });
    column(ints, s, [](const SceneSection& x) { return x.end_style; });
    for (int k = 0; k < 3; ++k) column(ints, s, zero);  // split and two spare
    column(ints, s, [](const SceneSection& x) { return x.second_pen; });
    column(ints, s, [](const SceneSection& x) { return x.layer; });
    column(ints, s, [](const SceneSection& x) { return x.plane_kind; });
    column(ints, s, [](const SceneSection& x) { return x.view_kind; });
    column(ints, s, [](const SceneSection& x) { return x.body_index; });
    for (int k = 0; k < 3; ++k) column(ints, s, zero);
    column(ints, s, [](const SceneSection& x) { return x.with_dims; });
    column(ints, s, [](const SceneSection& x) { return x.title_style; });
    column(ints, s, zero);

    column(ints1, s, [](const SceneSection& x) { return x.body_id; });
    column(ints1, s, [](const SceneSection& x) { return x.model_units; });
    column(ints1, s, [](const SceneSection& x) { return x.source; });
    column(ints1, s, [](const SceneSection& x) { return x.bold; });
    column(ints1, s, [](const SceneSection& x) { return x.italic; });
    for (int k = 0; k < 10; ++k) column(ints1, s, [k](const SceneSection& x) { return x.style[k]; });
    column(ints1, s, [](const SceneSection& x) { return x.id; });
    column(ints1, s, [](const SceneSection& x) { return x.cut_ids.size(); });
    // The cut ids have no fixed number per section, so they follow the 17 full columns as one run
    // in section order. Cut ids {2} and {4, 5} store the counts 1 2 and end the block with 2 4 5.
    for (const SceneSection& x : s) ints1.insert(ints1.end(), x.cut_ids.begin(), x.cut_ids.end());
    column(ints2, s, [](const SceneSection& x) { return x.format_code; });
    column(ints3, s, [](const SceneSection&) { return 1; });

    // Zero columns hold the place of fields the scene does not model. They put plane_offset in the
    // 16th of 23 columns, so changing a repeat count moves all that follows.
    column(doub, s, [](const SceneSection&) { return 0.0; });
    column(doub, s, [](const SceneSection& x) { return x.ext_start; });
    column(doub, s, [](const SceneSection& x) { return x.ext_end; });
    column(doub, s, [](const SceneSection& x) { return x.end_piece; });
    column(doub, s, [](const SceneSection& x) { return x.text_height; });
    column(doub, s, [](const SceneSection& x) { return x.width_factor; });
    for (int k = 0; k < 9; ++k) column(doub, s, [](const SceneSection&) { return 0.0; });
    column(doub, s, [](const SceneSection& x) { return x.plane_offset; });
    for (int k = 0; k < 5; ++k) column(doub, s, [](const SceneSection&) { return 0.0; });
    for (int k = 0; k < 2; ++k) column(doub, s, [k](const SceneSection& x) { return x.title_offset[k]; });
    for (int k = 0; k < 2; ++k) column(pos, s, [k](const SceneSection& x) { return x.title_pos[k]; });
    column(texts, s, [](const SceneSection& x) { return x.label; });
    column(texts, s, [](const SceneSection& x) { return x.face; });
    column(texts, s, [](const SceneSection& x) { return x.title; });
    for (int k = 0; k < 7; ++k) column(doub1, s, [k](const SceneSection& x) { return x.style_sizes[k]; });
    column(fonts, s, [](const SceneSection& x) { return x.style_font; });
    for (int k = 0; k < 12; ++k) column(doub2, s, [](const SceneSection&) { return 0.0; });
    column(doub2, s, [](const SceneSection& x) { return x.line_angle; });
    for (int k = 0; k < 3; ++k) column(doub2, s, [k](const SceneSection& x) { return x.line_point[k]; });
    for (int k = 0; k < 3; ++k) column(doub2, s, [k](const SceneSection& x) { return x.view_normal[k]; });

    w.int32s("ASS_SCHNITT_ANZ", {int32_t(s.size()), 0});
    w.int32s("ASS_SCHNITT_INT", ints);
    if (n.sections_newer) w.int32s("ASS_SCHNITT_INT1", ints1);
    w.int32s("ASS_SCHNITT_INT2", ints2);
    w.doubles("ASS_SCHNITT_DOUB", doub);
    w.doubles("MODL_ASS_POSITION", pos);
    // The vector holds all labels, then all faces, then all titles, hence the split at s.size().
    // Two sections give 2 fields of 16 and 4 of 32, 160 bytes in all.
    if (n.ansi)  // labels of 16, faces and titles of 32 characters
        w.ansi("ASS_SCHNITT_TCHAR", ansi_fields(texts, 0, s.size(), 16) + ansi_fields(texts, s.size(), 2 * s.size(), 32));
    else
        w.text_pair("ASS_SCHNITT_UNI_LEN", "ASS_SCHNITT_UNI_TXT", texts);
    // The older layout ends here; ints1, doub1, doub2, ints3 and fonts were filled but are not
    // written for it.
    if (!n.sections_newer) return;
    w.doubles("ASS_SCHNITT_DOUBLE1", doub1);
    if (n.ansi)
        w.ansi("ASS_SCHNITT_TCHAR1", ansi_fields(fonts, 0, fonts.size(), 32));
    else
        w.text_pair("ASS_SCHN_1_UNI_LEN", "ASS_SCHN_1_UNI_TXT", fonts);
    w.int32s("ASS_SCHNITT_INT3", ints3);
    w.doubles("ASS_SCHNITT_DOUBLE2", doub2);
}

// The symbols' streams, symbol by symbol: SYMBOL_INT (view kind, spare, segment and
// text counts, then pen and line type per segment, pen per text), SYMBOL_DOUBLE (origin
// and second point, four per segment, five per text), SYMBOL_CHAR (the texts, then the
// faces).
void symbols_write(const SceneNotes& n, ProjWriter& w)
{
    std::vector<int32_t> ints;
    std::vector<double> doubles;
    std::string texts, faces;
    auto field = [](std::string& out, const std::string& v) {
        // At most 255 bytes are copied over an equal number of NULs, so the field keeps its 256
        // bytes and ends in a NUL however long the string is.
        std::string f(256, '\0');
        f.replace(0, std::min<size_t>(v.size(), 255), v.substr(0, 255));
        out += f;
    };
    for (const SceneSymbol& s : n.symbols) {
        // The counts come before the data they describe, since symbols differ in size. One symbol
        // with two segments and one text takes 4 + 2*2 + 1 = 9 integers and 4 + 2*4 + 5 = 17
        // doubles.
        ints.insert(ints.end(), {s.view_kind, 0, int32_t(s.segments.size()), int32_t(s.texts.size())});
        doubles.insert(doubles.end(), {s.origin[0], s.origin[1], s.second[0], s.second[1]});
        for (const SceneSymbolSegment& g : s.segments) {
            ints.insert(ints.end(), {g.pen, g.line_type});
            doubles.insert(doubles.end(), {g.x0, g.y0, g.x1, g.y1});
        }
        for (const SceneSymbolText& t : s.texts) {
            ints.push_back(t.pen);
            doubles.insert(doubles.end(), {t.x, t.y, t.angle, t.height, t.width});
            field(texts, t.text);
            field(faces, t.face);
        }
    }
    // Only the texts are counted. Each has exactly one face, so SYMBOL_CHAR holds twice this many
    // fields and the face of text i lies at field strings + i.
    const int32_t strings = int32_t(texts.size() / 256);
    w.int32s("SYMBOL_KEY", {int32_t(ints.size()), int32_t(doubles.size()), strings, 0, 0});
    w.int32s("SYMBOL_INT", ints);
    w.doubles("SYMBOL_DOUBLE", doubles);
    w.ansi("SYMBOL_CHAR", texts + faces);
}

}  // namespace

void projscene_notes_write(const SceneNotes& notes, ProjWriter& w)
{
    // An empty list writes no block at all, not even one with a zero count.
    if (!notes.texts.empty()) texts_write(notes, w);
    if (!notes.sections.empty()) sections_write(notes, w);
    if (!notes.symbols.empty()) symbols_write(notes, w);
}

void projscene_album_elements_write(const std::vector<SceneSheet>& sheets, ProjWriter& w)
{
    // The second integer is the number of codes, raised as they are found. Four integers follow
    // per code: sheet and element, both counted from 1, kind and length. A code on the third
    // element of the first sheet starts with 1, 3.
    std::vector<int32_t> codes = {1, 0};
    std::u16string code_units;
    std::vector<const SceneEntity*> tables;
    for (size_t s = 0; s < sheets.size(); ++s)
        for (size_t e = 0; e < sheets[s].entities.size(); ++e) {
            const SceneEntity& x = sheets[s].entities[e];
            // Tables are collected before the test for a code, so a table without one is still
            // listed.
            if (x.kind == -25) tables.push_back(&x);
            if (x.code.empty()) continue;
            codes.insert(codes.end(), {int32_t(s + 1), int32_t(e + 1), x.kind, int32_t(x.code.size())});
            code_units += x.code;
            ++codes[1];
        }
    if (codes[1] > 0) {
        w.int32s("QRCODE_INT", codes);
        // The block has a byte type, so the directory counts bytes: 5 code units count as 10. The
        // added chunk still has units of two bytes, which is what lets build() swap them.
        w.bytes("QRCODE_CHAR", {}).add_utf16(code_units);  // UTF-16 in the file's byte order
    }
    if (tables.empty()) return;
    std::vector<int32_t> ids, anchors, pens, lengths, counts, column_ids;
    std::vector<double> heights, font_heights, widths;
    std::u16string faces;
    for (const SceneEntity* t : tables) {
        ids.push_back(t->list_id);
        anchors.push_back(t->list_anchor);
        heights.push_back(t->list_max_height);
        pens.push_back(t->list_pen);
        font_heights.push_back(3.5);
        lengths.push_back(int32_t(t->list_font.size()));
        faces += t->list_font;
        counts.push_back(int32_t(t->list_columns.size()));
        // Ids and widths grow together, table after table. Tables of 4 and 3 columns give 7
        // entries in each, and only the counts 4 3 tell where the second table begins.
        for (const auto& [id, width] : t->list_columns) column_ids.push_back(id), widths.push_back(width);
    }
    w.int32s("ASL_LISTE_PID", ids);
    w.doubles("ASL_MAX_HOEHE", heights);
    w.int32s("ASL_POS_ALIGN", anchors);
    w.int32s("ASL_TEXTSTIFT", pens);
    w.doubles("ASL_FONTH", font_heights);
    w.int32s("ASL_FONT_FLANG", lengths);
    w.utf16("ASL_FONT_FAMILY", faces);
    w.int32s("ASL_SPALTEN_ZAHLEN", counts);
    w.int32s("ASL_SPALTEN_ORI_PIDS", column_ids);
    w.doubles("ASL_SPALTEN_BREITEN", widths);
}
