// Texts with their leaders and associative sections of a scene, written as the text
// and section readers read them: one column per field, every element in each column.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class ProjWriter;

struct SceneText {
    int id = 1, anchor = 1, view = 1, layer = 1, pen = 1, model_units = 0, bold = 0, italic = 0;
    int point_no = 0, part_id = 0;  // kept by the older layout only
    double x = 0, y = 0, angle = 0, height = 2.5, width = 1;
    std::u16string face = u"Arial", text;
};

struct SceneLeader {
    int text_id = 1, pen = 1, line_type = 1, side = 1;
    int point_no = 0, part_id = 0;  // kept by the older layout only
    double end_x = 0, end_y = 0, knee = 0, arrow = 3;
};

struct SceneSection {
    // ASS_SCHNITT_INT
    int line_type = 2, pen = 5, end_style = 1, second_pen = 6, layer = 0, plane_kind = 7, view_kind = -4;
    int body_index = 2;  // the cut body of older files (a part index)
    int with_dims = 3, title_style = 1;
    // ASS_SCHNITT_INT1 (newer files)
    int body_id = 1, model_units = 1, source = 2, bold = 1, italic = 0;
    int style[10] = {12, 200, 3, 4, 5, 1, 1, 1, 2, 0};
    int id = 5;
    std::vector<int32_t> cut_ids = {2};
    int format_code = 7;
    double ext_start = 10, ext_end = 20, end_piece = 30, text_height = 3.5, width_factor = 0.9;
    double plane_offset = 150, title_offset[2] = {4, 6}, title_pos[2] = {100, 200};
    std::u16string label = u"A", face = u"Arial", title = u"Section";
    // ASS_SCHNITT_DOUBLE1, ASS_SCHN_1 and ASS_SCHNITT_DOUBLE2 (newer files)
    double style_sizes[7] = {2.5, 0.8, 1, 0, 0, 3, 5};
    std::u16string style_font = u"Courier";
    double line_angle = 30, line_point[3] = {1, 2, 3}, view_normal[3] = {0, 0, 0};
};

struct SceneSymbolSegment {
    int pen = 1, line_type = 1;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct SceneSymbolText {
    int pen = 1;
    double x = 0, y = 0, angle = 0, height = 2.5, width = 1;
    std::string text, face = "Arial";  // ANSI fields of 256 characters
};

struct SceneSymbol {
    int view_kind = 1;
    double origin[2] = {0, 0}, second[2] = {0, 0};
    std::vector<SceneSymbolSegment> segments;
    std::vector<SceneSymbolText> texts;
};

struct SceneNotes {
    std::vector<SceneText> texts;
    std::vector<SceneLeader> leaders;
    int text_version = 190;     // TEXT_VERSION: 190 current, 180 older, -1 no block (current)
    bool text_strings = true;   // the TEXT_UNICODE block
    std::vector<SceneSection> sections;
    bool sections_newer = true;  // the ASS_SCHNITT_INT1 family of blocks
    bool ansi = false;           // faces and section strings as fixed ANSI fields, not UTF-16
    std::vector<SceneSymbol> symbols;  // announced in INFO, written as SYMBOL_* streams
};

// The text, leader, section and symbol blocks; nothing for an empty part.
void projscene_notes_write(const SceneNotes& notes, ProjWriter& w);
