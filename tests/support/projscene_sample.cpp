// The bundled sample project: the small kitchen with a plan sheet whose elements each
// keep their own place, a sheet of the fronts, and materials from the library that ships
// beside it.
#include "support/projscene.h"

namespace {

SceneEntity sheet_text(const char16_t* text, double x, double y, double height)
{
    SceneEntity t;
    t.kind = -10, t.text = text, t.font = u"Courier", t.x = x, t.y = y, t.text_height = height;
    return t;
}

// A parts-list table hanging from its top-left corner, in Courier, wide enough for every
// cell (3.5 mm Courier: about 3 mm a character).
SceneEntity sheet_table(int list, double x, double y, std::vector<std::pair<int, double>> columns)
{
    SceneEntity t;
    t.kind = -25, t.list_id = list, t.list_pen = 3, t.list_font = u"Courier", t.x = x, t.y = y;
    t.list_anchor = 3, t.list_max_height = 0;
    t.list_columns = std::move(columns);
    return t;
}

}  // namespace

ProjScene projscene_sample()
{
    ProjScene s = projscene_kitchen();
    const SceneEntity kitchen_view = s.sheets[0].entities[0];
    const SceneEntity qr = s.sheets[0].entities[2];
    s.plot_dims.clear();
    // The wall units' script lifts them and sets them down again; the backs' edges are
    // hidden behind the carcasses, drawn only when hidden edges are shown.
    for (SceneGroup& g : s.groups)
        if (g.name == u"Wall units") g.script = u"MOV(0,0,300S60)WAIT(S30)MOV(0,0,-300S60)";
    for (SceneBox& b : s.boxes)
        if (b.name.ends_with(u" back")) b.hidden_edges = true;
    // The worktop in slate, from the same library as the oak and the lacquer.
    s.materials.push_back(u"kitchen.ommat\\Slate");
    for (SceneBox& b : s.boxes)
        if (b.name == u"Worktop") b.material = int(s.materials.size());
    // The plan, A4 landscape (11880 x 8400 plot units): the axonometric view on the left
    // (the model reaches 1200 left of its position, 2900 right and 6800 up), the parts
    // list at the top right, the title and the QR code of the order at the bottom right.
    SceneEntity view = kitchen_view;
    view.x = 1800, view.y = 900;
    SceneEntity list = sheet_table(1, 6200, 7900, {{2, 12}, {3, 12}, {5, 55}, {7, 50}});
    SceneEntity title = sheet_text(u"Kitchen plan", 6200, 1700, 7);
    SceneEntity order = qr;
    order.x = 10480, order.y = 450;
    // The fronts seen from the front at 1:20 and every board of the carcasses.
    SceneEntity front;
    front.kind = 2, front.x = 1400, front.y = 1800, front.scale = 20;
    front.display_flags = 0x1 | 0x4 | 0x40;
    SceneEntity boards = sheet_table(2, 6600, 7900, {{11, 12}, {12, 72}, {13, 30}});
    SceneEntity heading = sheet_text(u"Fronts and carcasses", 1400, 7900, 5);
    // The width of the first base unit measured in the plan, in front of its plinth.
    s.sheets = {{u"Plan", {view, list, title, order}}};
    projscene_kitchen_dims_add(s);
    s.plot_dims.back().dim.offset = -300;
    // The plan last: a project opens on its last sheet.
    s.sheets.insert(s.sheets.begin(), {u"Fronts", {heading, front, boards}});
    // The dimension goes with the plan, and its ends with the plan's view: an element's
    // id is 100 times its sheet plus its place (the id of the fronts' heading would name
    // no element of the plan, and the dimension would be drawn nowhere).
    ScenePlotDim& width = s.plot_dims.back();
    width.sheet = 2;
    width.attached = {201, 201};
    // The carcass boards: sides, bottoms, tops and backs of every cabinet.
    SceneList carcass;
    carcass.id = 2, carcass.name = u"Carcass boards", carcass.font = u"Courier", carcass.heading = u"Carcass boards";
    carcass.columns = {{11, 1, 7, u"Qty", 3}, {12, 3, 0, u"Board", 14}, {13, 9, 0, u"Material", 12}};
    for (int id = 1; id <= int(s.boxes.size()); ++id)
        if (s.boxes[size_t(id) - 1].material == 1 && s.boxes[size_t(id) - 1].name != u"Worktop") carcass.objects.push_back({id, 4});
    s.lists.push_back(carcass);
    return s;
}
