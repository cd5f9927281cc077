// Scenes of box parts written as project files: each box has 8 points, 12 edges and
// 6 outward quads with the right faces on both sides of every edge. On top of the
// block writer: INFO, ids, id counters, reference points, own coordinate systems, part
// names and groups come out consistent; the older block forms can be chosen instead.
//
//   ProjScene s;
//   s.add_box({0, 0, 0}, {600, 560, 720}, u"Base 60", 1);
//   s.groups.push_back({u"Kitchen", 0});
//   ProjWriter w = s.writer();                     // then damage or add blocks
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "support/projscene_dims.h"
#include "support/projscene_sheet.h"
#include "support/projwriter.h"

struct SceneBox {
    std::array<double, 3> origin{};
    std::array<double, 3> size{1, 1, 1};
    std::u16string name;
    int group = 0;  // 1-based index into the scene's groups, 0 for none
    int pen = 1;    // in the full pen numbering (1..179)
    int material = 0;  // 1-based index into the scene's materials, 0 for none
    bool hidden_edges = false;  // its edges stored hidden: both point references negative
};

struct SceneGroup {
    std::u16string name;
    int parent = 0;  // 1-based index of the parent group, 0 at top level
    std::u16string description = u"";  // written only when a group has one
    std::u16string script = u"";       // its animation script, written only when a group has one
};

// Local numbering of a box: corners 1..8, faces 1..6 (vertex runs below), edges 1..12.
extern const int kBoxFaces[6][4];
// Per edge: first point, second point, first face, second face (all local).
std::array<std::array<int, 4>, 12> projscene_box_edges();

// One line of an element's graphics: first and last vertex (1-based), line type, pen.
struct SceneLine {
    int first = 1, last = 2, line_type = 1, pen = 1;
};

// One element on an album sheet: a model view (positive kinds) or a text (-10).
struct SceneEntity {
    int kind = 5;
    std::u16string text;  // the element's own text
    std::u16string font = u"Arial";
    int text_anchor = 3;  // 3: the text hangs below its position, from the left
    double x = 0, y = 0;  // position on the sheet
    double scale = 1;
    double text_height = 0;
    // A model view's display bits (0x4 line drawing, 0x40 hidden lines removed, ...) and
    // the tilt and turn of an axonometric one.
    int display_flags = 0;
    double view_angles[2] = {0, 0};
    std::u16string code;  // a QR code (-26) or barcode (-27): the text it encodes
    double width = 0;     // a QR code's side, a barcode's or bitmap's width (plot units)
    // A parts-list table (-25): the list's id, text pen, font, anchor (1 bottom left, 3 top
    // left), the height it may take (plot units, 0 for any) and (column id, width in mm)
    // entries.
    int list_id = 0, list_pen = 1, list_anchor = 1;
    std::u16string list_font = u"Arial";
    double list_max_height = 500;
    std::vector<std::pair<int, double>> list_columns;
    // Graphics of 2-D elements and labels (-18, -24): the record's kind, its vertices (mm
    // from the position), lines and text items (a label names its target with item 2's id
    // and item 4's kind, its attribute with vertex 3's x).
    int graphics_kind = 0;
    std::vector<std::pair<double, double>> vertices;
    std::vector<SceneLine> lines;
    std::vector<std::u16string> items;
};

// A column of a parts list: its id, the attribute shown with its value type, the title
// and the default width (in font heights).
struct SceneListColumn {
    int id = 0, attr = 3, value_type = 0;
    std::u16string title;
    double width = 10;
};

// A parts-list definition as a table on a sheet shows it: the objects it is restricted
// to as (id, EntityKind) pairs, none for every object.
struct SceneList {
    int id = 1, flags = 0;
    std::u16string name, heading;
    std::vector<SceneListColumn> columns;
    std::vector<std::pair<int, int>> objects;
    std::u16string font = u"Arial";
    double font_height = 3.5, cell_pad = 1;
    int pens[4] = {1, 1, 1, 1};
};

struct SceneSheet {
    std::u16string name;
    std::vector<SceneEntity> entities;
};

struct ProjScene {
    std::vector<SceneBox> boxes;
    std::vector<SceneGroup> groups;
    std::vector<std::u16string> materials;    // stored names: library file, a backslash, the name
    std::vector<std::u16string> layer_names;  // layers 1.. (the rest keep "NNN")
    std::string version = "26.2";  // four characters of TESMA_VERSION
    bool legacy_faces = false;      // FLAECHEN in place of FACE_VERTEX_LIST / FACE_REF_NUM_VERT
    bool legacy_edges = false;      // KANTEN2 in place of TAG_KANTEN2_NEU / STIFTFLEX_KANTEN
    bool legacy_refpoints = false;  // REF_PUNKTE2 in place of PART_REFPUNKTE_*
    int dims = 0;     // dimension slots announced in INFO (the blocks are added by the test)
    std::vector<SceneDim> dimensions;  // written in dim_layout, announced in INFO
    SceneDimLayout dim_layout = SceneDimLayout::Columns;
    std::vector<ScenePlotDim> plot_dims;  // owned by sheet entities of kind -23
    int symbols = 0;  // 2-D symbols announced in INFO
    std::vector<SceneSheet> sheets;  // the plot album
    bool ansi_album = false;          // the album's texts in the ANSI block (ALBUM_TCHAR)
    SceneNotes notes;                 // texts, leaders and associative sections
    std::vector<SceneList> lists;     // parts-list definitions

    void add_box(std::array<double, 3> origin, std::array<double, 3> size, std::u16string name = u"", int group = 0,
                 int pen = 1);
    int points() const { return 8 * int(boxes.size()); }
    int edges() const { return 12 * int(boxes.size()); }
    int faces() const { return 6 * int(boxes.size()); }
    int vertices() const { return 24 * int(boxes.size()); }
    // Global coordinates of corner c (1..8) of box b (0-based).
    std::array<double, 3> corner(int b, int c) const;

    void write_to(ProjWriter& w) const;
    ProjWriter writer() const;
};

// The album blocks of the scene's sheets (INFO4, ALBUM_VERSION, ALBUM_INT, ALBUM_DOUBLE
// and the text table); nothing without sheets.
void projscene_album_write(const ProjScene& s, ProjWriter& w);

// The blocks of the sheets' further elements after the entity runs: the codes of QR
// codes and barcodes, the settings of parts-list tables.
void projscene_album_elements_write(const std::vector<SceneSheet>& sheets, ProjWriter& w);

// The parts-list blocks (SL_*) of the lists and their object sets; nothing without lists.
void projscene_lists_write(const std::vector<SceneList>& lists, ProjWriter& w);

// A small kitchen: base and wall cabinets of box parts (carcass sides, bottom, top,
// back, doors) in two groups, two materials, named layers.
ProjScene projscene_kitchen();
// The bundled sample project (tools/samplegen): the kitchen's cabinets, materials and
// dimensions on a plan sheet and a sheet of the fronts, whose elements do not overlap.
ProjScene projscene_sample();
// A run of the same cabinets (base and wall units in turn, doors in front) and worktop
// pieces: exactly `parts` box parts.
ProjScene projscene_kitchen_run(int parts);
// The seed inputs of the loader's fuzz target: scenes in every block form and byte order.
std::vector<std::vector<uint8_t>> projscene_seeds();
// The benchmarks' project of n boxes in one group (rows of 100, pens cycling), written
// once per run and size to the temporary folder; its path.
const std::string& projscene_bench_boxes_path(int boxes);

// n boxes of 600 x 560 x 720 in a row along x (names "Box 1", ...), no groups.
ProjScene projscene_row(int n);
