/*
 * Builds test scenes out of boxes and turns them into the blocks of a model file. The scene
 * functions fill a ProjScene, mostly through add_box; writer() then has write_to derive points,
 * edges, faces and parts from the boxes and hand notes, album, dimensions and lists to their own
 * writers. The ProjWriter that results is built into bytes for the seeds or written to disk for
 * the benchmarks. What ties the blocks together is numbering from 1 in the order of the boxes, so
 * that order decides which part an id means.
 */
#include "support/projscene.h"

#include <cstdio>
#include <malloc.h>
#include <map>

// Corner numbers from 1, as in ProjScene::corner, running counterclockwise seen from outside the
// box. Keep that direction: it makes the face normals point outwards, and two neighbouring faces
// run along their shared edge in opposite directions.
const int kBoxFaces[6][4] = {
    {1, 4, 3, 2},  // bottom, -z
    {5, 6, 7, 8},  // top, +z
    {1, 2, 6, 5},  // front, -y
    {2, 3, 7, 6},  // right, +x
    {3, 4, 8, 7},  // back, +y
    {4, 1, 5, 8},  // left, -x
};

// Walks the 24 sides of the six faces and merges them into 12 edges of {start, end, first face,
// second face}. The side 1-4 of the bottom face opens edge {1, 4, 1, 0}; the left face meets it
// again as 4-1 and completes it to {1, 4, 1, 6}.
std::array<std::array<int, 4>, 12> projscene_box_edges()
{
    std::array<std::array<int, 4>, 12> edges{};
    std::map<std::pair<int, int>, int> index;
    int n = 0;
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 4; ++k) {
            const int a = kBoxFaces[f][k], b = kBoxFaces[f][(k + 1) % 4];
            // Smaller corner first, so both directions of a side find the same entry.
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto it = index.find(key);
            if (it == index.end()) {
                index[key] = n;
                edges[size_t(n++)] = {a, b, f + 1, 0};
            } else {
                edges[size_t(it->second)][3] = f + 1;
            }
        }
    return edges;
}

// The box's index in boxes plus 1 becomes its part id. The material is not a parameter; callers
// set it on boxes.back() afterwards.
void ProjScene::add_box(std::array<double, 3> origin, std::array<double, 3> size, std::u16string name, int group,
                        int pen)
{
    boxes.push_back({origin, size, std::move(name), group, pen, 0});
}

// b counts boxes from 0 but c counts corners from 1 to 8, and neither is checked. Each bit adds
// the size along one axis: for origin {620, 0, 0} and size {600, 560, 720}, corner 7 is {1220,
// 560, 720}.
std::array<double, 3> ProjScene::corner(int b, int c) const
{
    static const int bits[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const SceneBox& box = boxes[size_t(b)];
    std::array<double, 3> p{};
    for (int k = 0; k < 3; ++k) p[k] = box.origin[k] + bits[c - 1][k] * box.size[k];
    return p;
}

// References between blocks are computed, not looked up: box b, from 0, owns points 8b+1 to 8b+8,
// edges 12b+1 to 12b+12 and faces 6b+1 to 6b+6. Changing the order of the loops in one block means
// changing it in the blocks that refer to it.
void ProjScene::write_to(ProjWriter& w) const
{
    const int n = int(boxes.size());
    const int P = points(), E = edges(), F = faces(), V = vertices();

    char text[64];
    // The precision and width of 4 cut or pad the version to four characters, so the text is
    // always 28 characters long.
    std::snprintf(text, sizeof text, "V. %-4.4s 2026-01-15 ormixtest", version.c_str());
    std::string tesma = text;
    // The buffer is used again for the length prefix, so the text is copied out first. The prefix
    // counts only the text, not itself: 0028.
    std::snprintf(text, sizeof text, "%04d", int(tesma.size()));
    std::string counted = text + tesma;
    w.bytes("TESMA_VERSION", std::vector<uint8_t>(counted.begin(), counted.end()));
    // The leading 0010 counts the ten characters after it; the final X lies outside that count.
    const std::string date = "00102026-01-15X";
    w.bytes("CREATE_DATE", std::vector<uint8_t>(date.begin(), date.end()));

    std::vector<int32_t> info(19, 0);
    info[1] = P;
    info[2] = E;
    info[3] = F;
    info[4] = V;
    info[5] = n;
    info[7] = dims;
    info[9] = int32_t(groups.size());
    // Symbols given in the notes decide the count; the plain number applies only when there are
    // none.
    info[10] = notes.symbols.empty() ? symbols : int32_t(notes.symbols.size());
    info[18] = 256;
    // Fills in its own entries through the raw pointer, so it must run before INFO is written.
    projscene_dims_info(*this, info.data());
    w.int32s("INFO", info);
    w.doubles("PLOTDATA", {1.0, 10.0});
    w.text_pair("BEMASSUNG4_UNI_LEN", "BEMASSUNG4_UNI_TXT", {u"mm"});

    std::vector<double> xyz;
    std::vector<int32_t> pids, links(2 * size_t(P), 0);
    for (int b = 0; b < n; ++b)
        for (int c = 1; c <= 8; ++c) {
            auto p = corner(b, c);
            xyz.insert(xyz.end(), p.begin(), p.end());
            pids.push_back(int32_t(pids.size() + 1));
        }
    w.doubles("PUNKTE", xyz);
    w.int32s("POINT_PID", pids);
    w.int32s("POINT_ASS_PID_UINT", links);
    w.int32s("POINT_ASS_PID_INT", links);

    const auto box_edges = projscene_box_edges();
    // k1 holds four runs of E values: start points, end points, first faces, second faces. For the
    // first edge {1, 4, 1, 6} of the second of two boxes, E is 24 and i is 12, so k1[12] = 9,
    // k1[36] = 12, k1[60] = 7 and k1[84] = 12.
    std::vector<int32_t> k1(4 * size_t(E)), types, pens, eids, folded;
    for (int b = 0; b < n; ++b)
        for (int e = 0; e < 12; ++e) {
            const size_t i = size_t(b) * 12 + size_t(e);
            // A hidden edge is marked by negating both of its point numbers, while its faces stay
            // positive. This works because points count from 1, so no number is zero.
            const int sign = boxes[size_t(b)].hidden_edges ? -1 : 1;
            k1[i] = sign * (box_edges[size_t(e)][0] + 8 * b);
            k1[E + i] = sign * (box_edges[size_t(e)][1] + 8 * b);
            k1[2 * E + i] = box_edges[size_t(e)][2] + 6 * b;
            k1[3 * E + i] = box_edges[size_t(e)][3] + 6 * b;
            types.push_back(1);
            pens.push_back(boxes[size_t(b)].pen);
            // Folds the pen into 1 to 128: pen 128 stays 128 and pen 130 becomes 2. The unfolded
            // pen is written only in the newer form, as STIFTFLEX_KANTEN.
            folded.push_back((boxes[size_t(b)].pen - 1) % 128 + 1);
            eids.push_back(int32_t(i + 1));
        }
    w.int32s("KANTEN1", k1);
    if (legacy_edges) {
        std::string digits;
        const char* hex = "0123456789ABCDEF";
        // One hex digit for each edge, first all types, then all pens. A digit has room for values
        // up to 15; of a larger pen only the low four bits remain, so 17 is written as 1.
        for (int t : types) digits += hex[t & 15];
        for (int p : folded) digits += hex[p & 15];
        w.ansi("KANTEN2", digits);
    } else {
        std::vector<int32_t> both = types;
        both.insert(both.end(), folded.begin(), folded.end());
        w.int32s("TAG_KANTEN2_NEU", both);
        w.int32s("STIFTFLEX_KANTEN", pens);
    }
    w.int32s("EDGE_PID", eids);

    std::vector<int32_t> list, counts, fids;
    for (int b = 0; b < n; ++b)
        for (int f = 0; f < 6; ++f) {
            for (int k = 0; k < 4; ++k) list.push_back(kBoxFaces[f][k] + 8 * b);
            counts.push_back(4);
            fids.push_back(int32_t(fids.size() + 1));
        }
    // The older form puts everything into one block: the corner list, then for each face its
    // corner count and where it starts in that list, from 1. The second face gets 4 and 5.
    if (legacy_faces) {
        std::vector<int32_t> all = list;
        for (int i = 0; i < F; ++i) {
            all.push_back(4);
            all.push_back(4 * i + 1);
        }
        w.int32s("FLAECHEN", all);
    } else {
        w.int32s("FACE_VERTEX_LIST", list);
        w.int32s("FACE_REF_NUM_VERT", counts);
    }
    w.int32s("FACE_PID", fids);

    std::vector<int32_t> makros, refcount, reftypes, refids, owner;
    std::vector<double> refxyz, four, own;
    std::vector<std::u16string> names;
    for (int b = 0; b < n; ++b) {
        // Seven numbers for each part: a 1, then the first and last point, face and edge. The
        // second box gives 1, 9, 16, 7, 12, 13, 24.
        makros.insert(makros.end(), {1, 8 * b + 1, 8 * b + 8, 6 * b + 1, 6 * b + 6, 12 * b + 1, 12 * b + 12});
        refcount.push_back(1);
        auto o = corner(b, 1);
        refxyz.insert(refxyz.end(), o.begin(), o.end());
        reftypes.push_back(1);
        refids.push_back(b + 1);
        // For the older form: corner 1 and its neighbours along x, y and z. The newer form stores
        // corner 1 alone, with a type and an id.
        for (int c : {1, 2, 4, 5}) {
            auto p = corner(b, c);
            four.insert(four.end(), p.begin(), p.end());
        }
        // The unit vectors along x and y, the same for each box because boxes are never turned.
        own.insert(own.end(), {1, 0, 0, 0, 1, 0});
        names.push_back(boxes[size_t(b)].name);
        owner.push_back(boxes[size_t(b)].group);  // group ids are their indexes
    }
    // An empty scene leaves the part blocks out altogether, while the point, edge and face blocks
    // above are still written with no entries.
    if (n > 0) {
        w.int32s("MAKROS", makros);
        w.int32s("REF_PUNKTE1", refcount);
        if (legacy_refpoints) {
            w.doubles("REF_PUNKTE2", four);
        } else {
            w.doubles("PART_REFPUNKTE_KOOS", refxyz);
            w.int32s("PART_REFPUNKTE_TYP", reftypes);
            w.int32s("PART_REFPUNKTE_PID", refids);
        }
        w.doubles("PART_OWN_COOS", own);
        w.text_pair("MAKATTR_UNI_LEN", "MAKATTR_UNI_TXT", names);
        w.int32s("PART_PG_PID", owner);
        // Twice as long as the number of parts: the ids fill the first half and the second half
        // stays zero.
        std::vector<int32_t> part_ids(2 * size_t(n), 0);
        for (int b = 0; b < n; ++b) part_ids[size_t(b)] = b + 1;
        w.int32s("PERSISTENTE_ID", part_ids);
    }

    if (!groups.empty()) {
        std::vector<int32_t> parents, gids;
        std::vector<std::u16string> gnames;
        for (size_t g = 0; g < groups.size(); ++g) {
            // A parent is the id of another group, its index plus 1, and 0 means none.
            parents.push_back(groups[g].parent);
            gids.push_back(int32_t(g + 1));
            gnames.push_back(groups[g].name);
        }
        w.int32s("GRUP_PG_PID", parents);
        w.int32s("GRUP_OWN_PID", gids);
        w.text_pair("GR_NAME_NEU_UNI_LEN", "GR_NAME_NEU_UNI_TXT", gnames);
        // Texts of the groups written only when a group has one.
        auto texts = [&](const char* lengths, const char* chars, std::u16string SceneGroup::*field) {
            std::vector<std::u16string> column;
            bool any = false;
            // Groups without the text still add an empty string, which keeps the column in step
            // with the group ids.
            for (const SceneGroup& g : groups) column.push_back(g.*field), any = any || !(g.*field).empty();
            if (any) w.text_pair(lengths, chars, column);
        };
        texts("G_BEZ_UNI_LEN", "G_BEZ_UNI_TXT", &SceneGroup::description);
        texts("GR_ACT_STR_UNI_LEN", "GR_ACT_STR_UNI_TXT", &SceneGroup::script);
        w.int32s("GRUP_REFPUNKTE_ANZ", std::vector<int32_t>(groups.size(), 0));
    }

    if (!materials.empty()) {
        std::vector<int32_t> mids;
        for (size_t k = 0; k < materials.size(); ++k) mids.push_back(int32_t(k + 1));
        w.int32s("MAT_OWN_PID", mids);
        w.text_pair("MAT_PATH_UNI_LEN", "MAT_PATH_UNI_TXT", materials);
        std::vector<int32_t> part_mats;
        // Refers to the material ids above, which are indexes plus 1.
        for (const SceneBox& b : boxes) part_mats.push_back(b.material);
        if (n > 0) w.int32s("PART_MAT_PID", part_mats);
    }
    if (!layer_names.empty()) {
        std::vector<std::u16string> names;
        // The table always has 256 names. Layers past the given ones are named by their number, so
        // with three names layer 4 is "004"; given names past the 256th are not written.
        for (int k = 1; k <= 256; ++k) {
            if (size_t(k) <= layer_names.size()) {
                names.push_back(layer_names[size_t(k - 1)]);
                continue;
            }
            char num[16];
            std::snprintf(num, sizeof num, "%03d", k);
            names.push_back(std::u16string(num, num + 3));
        }
        w.text_pair("LAYNAME_UNI_LEN", "LAYNAME_UNI_TXT", names);
        w.ansi("LAYER1", std::string(512, '1'));
        w.ansi("LAYER3", std::string(256, '1'));
        std::vector<int32_t> pens_types(256, 1);
        pens_types.resize(512, 1);
        w.int32s("LAYER4", pens_types);
    }

    std::vector<int32_t> counters(43, 0);
    counters[0] = P;
    counters[1] = E;
    counters[2] = F;
    counters[3] = n;
    counters[5] = int32_t(groups.size());
    counters[15] = n;
    // Index 27 belongs to kind 28. The loop below subtracts 1, so its kind 27 goes to index 26 and
    // leaves this count alone.
    counters[27] = int32_t(materials.size());
    // Dimensions, sheets, sheet entities, sections and banding entries: room above every
    // id a scene gives them.
    for (int kind : {7, 25, 26, 27, 35}) counters[size_t(kind - 1)] = 1000;
    w.int32s("MAX_PIDS", counters);
    projscene_notes_write(notes, w);
    projscene_album_write(*this, w);
    projscene_dims_write(*this, w);
    projscene_lists_write(lists, w);
}

ProjWriter ProjScene::writer() const
{
    ProjWriter w;
    write_to(w);
    return w;
}

namespace {

// A cabinet: two sides, bottom, top, back and a door, as six boxes.
void kitchen_cabinet(ProjScene& s, double x, double z, double width, double height, double depth, int group,
                     const char* label)
{
    const double t = 19;  // board thickness
    // Widens the label character by character, which is right for ASCII only.
    std::u16string name(label, label + std::char_traits<char>::length(label));
    struct Board {
        std::array<double, 3> origin, size;
        const char16_t* what;
        int material, pen;
    };
    // The order is fixed because part ids follow from it: the door is the sixth board. At x = 0
    // and width 600 the sides stand at 0 and 581 and the boards between them are 562 wide. The
    // door lies in front of the carcass, from y = -19 to 0, at full width.
    const Board boards[] = {
        {{x, 0, z}, {t, depth, height}, u" left side", 1, 7},
        {{x + width - t, 0, z}, {t, depth, height}, u" right side", 1, 7},
        {{x + t, 0, z}, {width - 2 * t, depth, t}, u" bottom", 1, 7},
        {{x + t, 0, z + height - t}, {width - 2 * t, depth, t}, u" top", 1, 7},
        {{x + t, depth - 8, z + t}, {width - 2 * t, 8, height - 2 * t}, u" back", 1, 8},
        {{x, -t, z}, {width, t, height}, u" door", 2, 130},
    };
    for (const Board& b : boards) {
        s.add_box(b.origin, b.size, name + b.what, group, b.pen);
        s.boxes.back().material = b.material;
    }
}

}  // namespace

// Returns exactly the given number of parts: whole cabinets of six boxes while they fit, then
// single pieces. For 20 parts that is a base, a wall and another base unit plus two pieces; below
// 6 there are no cabinets.
ProjScene projscene_kitchen_run(int parts)
{
    ProjScene s;
    s.groups = {{u"Base units", 0}, {u"Wall units", 0}};
    s.materials = {u"kitchen.ommat\\Oak", u"kitchen.ommat\\White lacquer"};
    // Base and wall units in turn along x, each wall unit above the base unit beside it.
    for (int k = 0; 6 * (k + 1) <= parts; ++k) {
        // Integer division gives a base unit and the wall unit after it the same x: k = 0 and 1
        // stand at 0, k = 2 and 3 at 600.
        const double x = 600.0 * (k / 2);
        if (k % 2 == 0)
            kitchen_cabinet(s, x, 100, 600, 720, 560, 1, "Base");
        else
            kitchen_cabinet(s, x, 1450, 600, 700, 350, 2, "Wall");
    }
    // Worktop pieces make up the count.
    for (int i = int(s.boxes.size()); i < parts; ++i)
        s.add_box({600.0 * (i - int(s.boxes.size())), -20, 820}, {600, 600, 38}, u"Worktop", 1, 3);
    return s;
}

// A spacing of 620 for boxes 600 wide leaves a gap of 20, so neighbours share no faces or edges.
ProjScene projscene_row(int n)
{
    ProjScene s;
    for (int i = 0; i < n; ++i) {
        std::u16string name = u"Box ";
        for (char ch : std::to_string(i + 1)) name += char16_t(ch);
        s.add_box({620.0 * i, 0, 0}, {600, 560, 720}, name);
    }
    return s;
}

// The order of the calls matters, as the list and the label below name parts by id: three base
// cabinets are parts 1 to 18, the worktop is 19, and the wall cabinets are 20 to 25 and 26 to 31.
// A box added in between would shift these ids.
ProjScene projscene_kitchen()
{
    ProjScene s;
    s.groups = {{u"Base units", 0}, {u"Wall units", 0}};
    s.materials = {u"kitchen.ommat\\Oak", u"kitchen.ommat\\White lacquer"};
    s.layer_names = {u"Carcass", u"Fronts", u"Worktop"};
    kitchen_cabinet(s, 0, 100, 600, 720, 560, 1, "Base 60");
    kitchen_cabinet(s, 600, 100, 450, 720, 560, 1, "Base 45");
    kitchen_cabinet(s, 1050, 100, 600, 720, 560, 1, "Base 60 II");
    s.add_box({0, -20, 820}, {1650, 600, 38}, u"Worktop", 1, 3);
    s.boxes.back().material = 1;
    kitchen_cabinet(s, 0, 1450, 600, 700, 350, 2, "Wall 60");
    kitchen_cabinet(s, 600, 1450, 1050, 700, 350, 2, "Wall 105");
    // A plan sheet on A4 landscape (11880 x 8400 plot units of 0.025 mm, y up): the
    // axonometric view at 1:15 in the middle, the model drawn in lines (its edges, the
    // hidden ones removed by the solid faces). The model's origin stands at the view's
    // position; the cabinets rise about 6800 units above it and reach 1200 to its left and
    // 2900 to its right.
    SceneEntity view;
    view.x = 3300, view.y = 600, view.scale = 15;
    view.display_flags = 0x1 | 0x4 | 0x40;
    view.view_angles[0] = 23, view.view_angles[1] = 50;
    // The title block at the bottom right: the title, hanging below its position, and
    // a QR code of the order number beside it.
    SceneEntity title;
    title.kind = -10, title.text = u"Kitchen plan", title.font = u"Courier", title.x = 7400, title.y = 1400;
    title.text_height = 7;
    SceneEntity qr;
    qr.kind = -26, qr.code = u"ORDER-4711", qr.x = 10480, qr.y = 400, qr.width = 1000;
    // The parts list of the fronts and the worktop at the top right.
    SceneEntity list;
    list.kind = -25, list.list_id = 1, list.list_pen = 3, list.list_font = u"Courier", list.x = 7400, list.y = 7800;
    list.list_anchor = 3, list.list_max_height = 0;
    list.list_columns = {{2, 10.5}, {3, 10.5}, {5, 42}, {7, 38.5}};
    SceneList parts;
    parts.name = u"Fronts and worktop", parts.font = u"Courier", parts.heading = u"Fronts and worktop";
    parts.columns = {{2, 50, 7, u"No.", 3}, {3, 1, 7, u"Qty", 3}, {5, 3, 0, u"Part", 12}, {7, 9, 0, u"Material", 11}};
    // The door is the sixth board of its cabinet, hence 6, 12 and 18, then 19 + 6 = 25 and 31; 19
    // is the worktop.
    for (int id : {6, 12, 18, 19, 25, 31}) parts.objects.push_back({id, 4});  // the doors and the worktop
    s.lists = {parts};
    // A label right of the worktop with a pointer to its front edge (part 19), showing its
    // name (attribute 3); its vertices in mm from its position: the pointer's switch (1),
    // the attribute (3), the line from beside the text (4) to the tip (5) and the arrow's
    // back corners (8, 9).
    SceneEntity label;
    label.kind = -24, label.graphics_kind = 12, label.x = 6400, label.y = 3500;
    label.vertices = {{0, 1}, {0, 0}, {3, 0}, {-1, 1.25}, {-12.2, 8.6}, {0, 0}, {0, 0}, {-9.14, 7.79}, {-10.24, 6.11}};
    // Vertices count from 1 here, so the line runs from {-1, 1.25} to {-12.2, 8.6}.
    label.lines = {{4, 5, 1, 1}};
    label.items = {u"Worktop", u"  19x", u"", u"0"};
    // The order sets the entity ids in the album: view 101, title 102, code 103, list 104, label
    // 105.
    s.sheets = {{u"Plan", {view, title, qr, list, label}}};
    // A note with a leader to the sink, and a section through the first cabinet.
    SceneText note;
    note.id = 1, note.x = 300, note.y = 900, note.text = u"Sink\nunder worktop";
    s.notes.texts = {note};
    s.notes.leaders = {{1, 2, 1, 1, 0, 0, 300, 600, 0, 3}};
    SceneSection cut;
    cut.body_index = 1, cut.body_id = 1, cut.id = 1, cut.cut_ids = {1, 2, 3};
    s.notes.sections = {cut};
    // A north arrow: one stroke and its letter.
    SceneSymbol north;
    north.view_kind = 1, north.origin[0] = 2000, north.origin[1] = -400;
    north.segments = {{7, 1, 0, 0, 0, 20}};
    north.texts = {{2, 0, 22, 0, 3, 1, "N", "Arial"}};
    s.notes.symbols = {north};
    projscene_kitchen_dims_add(s);
    return s;
}

// Gives file images that cover the variants of the format: 8 from the box row, 2 kitchens, 9 text
// and section layouts and 1 empty scene, followed by those that projscene_dims_seeds adds.
std::vector<std::vector<uint8_t>> projscene_seeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    ProjScene base = projscene_row(2);
    // The second group has the first as its parent, so the seeds also contain nested groups.
    base.groups = {{u"G", 0}, {u"H", 1}};
    base.boxes[1].group = 2;
    for (int form = 0; form < 4; ++form) {
        ProjScene s = base;
        // form counts through the bits: 1 has the older faces, 2 the older edges, 3 both and also
        // the older reference points.
        s.legacy_faces = form & 1;
        s.legacy_edges = form & 2;
        s.legacy_refpoints = form == 3;
        for (PwOrder order : {PwOrder::Little, PwOrder::Big}) seeds.push_back(s.writer().build(order));
    }
    ProjScene kitchen = projscene_kitchen();
    seeds.push_back(kitchen.writer().build(PwOrder::Little));
    // Stays set for the copies made in the loop below, so those layouts have the ANSI album too.
    kitchen.ansi_album = true;
    seeds.push_back(kitchen.writer().build(PwOrder::Big));
    // Texts and sections in every layout.
    for (int layout = 0; layout < 3; ++layout) {
        ProjScene s = kitchen;
        s.notes.text_version = layout == 0 ? 190 : layout == 1 ? 180 : -1;
        s.notes.sections_newer = layout != 1;
        for (PwOrder order : {PwOrder::Little, PwOrder::Big}) seeds.push_back(s.writer().build(order));
        s.notes.ansi = true;  // and with the faces and section strings of ANSI files
        seeds.push_back(s.writer().build(PwOrder::Little));
    }
    ProjScene empty;
    seeds.push_back(empty.writer().build(PwOrder::Big));
    projscene_dims_seeds(base, seeds);
    return seeds;
}

// Builds the file on the first request for a box count and afterwards returns the remembered path.
// The reference stays valid because map entries do not move when others are added. The map has no
// lock, so call this from one thread at a time.
const std::string& projscene_bench_boxes_path(int boxes)
{
    static std::map<int, std::string> paths;
    auto it = paths.find(boxes);
    if (it != paths.end()) return it->second;
    std::string path;
    {
        // The inner scope destroys the scene and its writer before malloc_trim runs; memory still
        // in use could not be given back.
        ProjScene s;
        s.groups = {{u"All", 0}};
        // Rows of 100 boxes: box 250 stands at x = 31000, y = 1200 with pen 111. Pens run from 1
        // to 140, so some exceed 128 and are folded in the edge block.
        for (int i = 0; i < boxes; ++i)
            s.add_box({620.0 * (i % 100), 600.0 * (i / 100), 0}, {600, 560, 720}, u"Box", 1, 1 + i % 140);
        path = s.writer().write("bench-" + std::to_string(boxes / 1000) + "k.omo", PwOrder::Little);
    }
    malloc_trim(0);  // the generator's memory must not count as what a benchmark measures
    return paths.emplace(boxes, path).first->second;
}
