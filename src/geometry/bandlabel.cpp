#include "geometry/bandlabel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "annotation/dimunit.h"
#include "annotation/textangle.h"
#include "model/options.h"
#include "attributes/partsmooth.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/str.h"
#include "geometry/measure.h"
#include "model/bandstrip.h"
#include "model/edgetab.h"
#include "model/model.h"
#include "model/partdata.h"
#include "model/parttab.h"
#include "model/partvis.h"
#include "model/pointtab.h"

namespace {

// A label's text: the banding text of the edge, then " [n]" with the number of the
// edge's banding material when it has one.
int label_text(ProjectModel* model, int edge, char16_t** text)
{
    if (banding_edge_label_text(model, edge, text) < 0 || !*text) return -1;
    const int number = banding_edge_strip_order(model, edge);
    if (number <= 0) return 0;
    char16_t* suffix = nullptr;
    const int rc = str_set_printf(&suffix, u" [%d]", number) < 0 || str_append(text, suffix) < 0 ? -1 : 0;
    mem_heap_free(suffix);
    return rc;
}

// One edge of a chain, walked from point s to point e.
struct Link {
    int edge;
    int s, e;
};

struct XY {
    double x, y;
};

XY point_xy(ProjectModel* model, int p)
{
    double x, y, z;
    model_point_coords(model, 0, p, &x, &y, &z);
    return {x, y};
}

// Turn between two consecutive links in degrees (0: straight on): how far the turning
// angle at their shared point is from 180. A link without length makes no corner.
double turn_angle(ProjectModel* model, const Link& a, const Link& b)
{
    if (a.e != b.s || !(geom_point_distance(model, a.s, a.e) > 0) || !(geom_point_distance(model, b.s, b.e) > 0))
        return 0;
    int r = b.s, s = b.e;
    double angle = 180;
    geom_edges_turn_angle(model, a.s, a.e, &r, &s, &angle);
    return std::fabs(angle - 180);
}

int item_push(BandingLabelList* list, const BandingLabelItem& item)
{
    if (list->count + 1 >= list->capacity) {
        const int cap = std::max(list->capacity + 1, 4);
        void* grown = mem_heap_realloc(list->items, size_t(cap) * sizeof(BandingLabelItem));
        if (!grown) return -1;
        list->items = static_cast<BandingLabelItem*>(grown);
        std::memset(list->items + list->capacity, 0, size_t(cap - list->capacity) * sizeof(BandingLabelItem));
        list->capacity = cap;
    }
    list->items[++list->count] = item;
    return 0;
}

// The banded edges met at each point of the part, at most two per point.
struct PointSlots {
    int first_point = 0;
    std::vector<int> slots;  // 2 per point, 0 = none
    int* at(int p) { return &slots[size_t(2 * (p - first_point))]; }
};

// Walks from link `from` through its end point while the next banded edge shares the
// material; appends to out; true when it came back to a visited edge.
bool walk(ProjectModel* model, PointSlots& ps, std::vector<char>& visited, int first_edge, Link from, int material,
          std::vector<Link>* out)
{
    Link cur = from;
    for (;;) {
        const int* slot = ps.at(cur.e);
        const int next = slot[0] == cur.edge ? slot[1] : slot[0];
        if (next == 0 || banding_edge_material_id(model, next) != material) return false;
        if (visited[size_t(next - first_edge)]) return true;
        visited[size_t(next - first_edge)] = 1;
        int a, b;
        model_edge_points(model, 0, next, &a, &b);
        a = std::abs(a), b = std::abs(b);
        cur = {next, cur.e, a == cur.e ? b : a};
        out->push_back(cur);
    }
}

struct LabelContext {
    ProjectModel* model;
    BandingLabelList* list;
    int view_kind;
    double g, f;
    double sigma;
};

XY offset_of(const LabelContext& c, const XY& s, const XY& e)
{
    const double k = math_direction_deg(e.x - s.x, e.y - s.y) - 90;
    const double n = c.sigma * c.g * 0.5;
    return {n * math_cos_deg(k), n * math_sin_deg(k)};
}

// Intersection of the lines a0-a1 and b0-b1; false when they are parallel.
bool lines_meet(const XY& a0, const XY& a1, const XY& b0, const XY& b1, XY* out)
{
    const double dax = a1.x - a0.x, day = a1.y - a0.y, dbx = b1.x - b0.x, dby = b1.y - b0.y;
    const double la = std::hypot(dax, day), lb = std::hypot(dbx, dby);
    if (la <= 0 || lb <= 0) return false;
    const double cross = (dax * dby - day * dbx) / (la * lb);
    if (std::fabs(cross) <= math_tolerance) return false;
    const double t = ((b0.x - a0.x) * dby - (b0.y - a0.y) * dbx) / (dax * dby - day * dbx);
    *out = {a0.x + t * dax, a0.y + t * day};
    return true;
}

int run_items(const LabelContext& c, const std::vector<Link>& run, bool closed)
{
    ProjectModel* model = c.model;
    const int n = int(run.size());
    const size_t count = run.size();
    std::vector<XY> s(count), e(count), os(count), oe(count);
    std::vector<double> len(count);
    double total = 0;
    for (int i = 0; i < n; ++i) {
        s[size_t(i)] = point_xy(model, run[size_t(i)].s);
        e[size_t(i)] = point_xy(model, run[size_t(i)].e);
        const XY o = offset_of(c, s[size_t(i)], e[size_t(i)]);
        os[size_t(i)] = {s[size_t(i)].x + o.x, s[size_t(i)].y + o.y};
        oe[size_t(i)] = {e[size_t(i)].x + o.x, e[size_t(i)].y + o.y};
        len[size_t(i)] = geom_edge_length(model, run[size_t(i)].edge);
        total += len[size_t(i)];
    }
    // The labelled edge and the fraction along it.
    int label = 0;
    double u = 0.5;
    if (closed) {
        for (int i = 1; i < n; ++i)
            if (len[size_t(i)] > len[size_t(label)]) label = i;
    } else {
        double run_len = 0;
        for (int i = 0; i < n; ++i) {
            if (run_len + len[size_t(i)] >= total / 2 || i == n - 1) {
                label = i;
                u = len[size_t(i)] > 0 ? (total / 2 - run_len) / len[size_t(i)] : 0.5;
                break;
            }
            run_len += len[size_t(i)];
        }
    }
    for (int i = 0; i < n; ++i) {
        BandingLabelItem item{};
        XY a = os[size_t(i)], b = oe[size_t(i)];
        const int prev = i > 0 ? i - 1 : closed ? n - 1 : -1;
        const int next = i < n - 1 ? i + 1 : closed ? 0 : -1;
        XY m;
        if (prev >= 0 && prev != i && lines_meet(os[size_t(prev)], oe[size_t(prev)], os[size_t(i)], oe[size_t(i)], &m))
            a = m;
        if (next >= 0 && next != i && lines_meet(os[size_t(i)], oe[size_t(i)], os[size_t(next)], oe[size_t(next)], &m))
            b = m;
        item.x0 = a.x, item.y0 = a.y, item.x1 = b.x, item.y1 = b.y;
        if (i == label) {
            const XY S = s[size_t(i)], E = e[size_t(i)];
            const double alpha = math_direction_deg(E.x - S.x, E.y - S.y);
            const double k = alpha - 90;
            const double upright = text_angle_upright(alpha);
            const double tau = std::fabs(alpha - upright) < 1 ? 1 : -1;
            const XY o = offset_of(c, S, E);
            double tx = S.x + u * (E.x - S.x) + o.x, ty = S.y + u * (E.y - S.y) + o.y;
            const double extra = 0.2 * c.sigma * c.g;
            if (alpha <= 45 || alpha > 315) {
                ty += extra * math_sin_deg(k);
                item.alignment = c.sigma > 0 ? 6 : 4;
            } else if (alpha > 135 && alpha <= 225) {
                ty += extra * math_sin_deg(k);
                item.alignment = c.sigma > 0 ? 4 : 6;
            } else {
                tx += extra * math_cos_deg(k);
                item.alignment = tau * c.sigma > 0 ? 6 : 4;
            }
            item.has_text = 1;
            if (label_text(model, run[size_t(i)].edge, &item.text) < 0) {
                mem_heap_free(item.text);
                return -1;
            }
            item.text_x = tx, item.text_y = ty;
            item.text_angle = upright;
            item.text_height = c.f;
            item.oriented = c.view_kind == 1 ? 0 : 1;
            if (item.oriented) {
                const double ca = math_cos_deg(upright), sa = math_sin_deg(upright);
                item.orientation[0] = ca, item.orientation[1] = sa, item.orientation[2] = sa, item.orientation[3] = -ca;
            }
        }
        if (item_push(c.list, item) < 0) {
            mem_heap_free(item.text);
            return -1;
        }
    }
    return 0;
}

// Cuts one chain into runs at its corners and labels each.
int chain_items(const LabelContext& c, std::vector<Link> chain, bool closed, double smooth)
{
    const int n = int(chain.size());
    auto corner = [&](int i, int j) { return std::fabs(turn_angle(c.model, chain[size_t(i)], chain[size_t(j)])) > smooth; };
    if (closed && n > 1 && !corner(n - 1, 0)) {
        int first = -1;
        for (int i = 0; i + 1 < n && first < 0; ++i)
            if (corner(i, i + 1)) first = i + 1;
        if (first < 0) return run_items(c, chain, true);  // a smooth loop
        std::rotate(chain.begin(), chain.begin() + first, chain.end());
    }
    if (closed && n == 1) return run_items(c, chain, false);
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        if (i == n - 1 || corner(i, i + 1)) {
            std::vector<Link> run(chain.begin() + long(start), chain.begin() + i + 1);
            if (int rc = run_items(c, run, false); rc < 0) return rc;
            start = size_t(i + 1);
        }
    }
    return 0;
}

}  // namespace

int banding_part_labels_build(ProjectModel* model, int part, BandingLabelList* list, int view_kind,
                              int drawing_kind, const ViewTransform*, double g, double f, int sheet, int view)
{
    if (part < 1 || part > model->parts.count || drawing_kind == 2) return 0;
    if (view_kind == 0 && !partvis_part_is_visible(model, part, 0, sheet, view, 1, nullptr)) return 0;
    int fe, le, fp, lp;
    model_part_edge_range(model, part, &fe, &le);
    model_part_point_range(model, part, &fp, &lp);
    if (fe < 1 || le < fe || fp < 1 || lp < fp) return 0;
    // Labelled are attached elements, flagged parts shown in the 3-D view (not in plots)
    // and, in plots, parts flagged with 0x8001; only the flagged ones lay their banding
    // on the other side.
    const bool flagged = drawing_kind != 1 && partdata_has_wsflag_8000(model, part) &&
                         partvis_part_is_visible(model, part, view_kind, 0, 0, 1, nullptr);
    if (!flagged && !partdata_is_attached_element(model, part) &&
        !(drawing_kind == 1 && partdata_has_wsflags_8001(model, part)))
        return 0;
    LabelContext c{model, list, view_kind, g, f, partdata_has_wsflag_2000(model, part) || flagged ? -1.0 : 1.0};
    const double smooth = attr_part_smoothness_angle_get(model, part);

    PointSlots ps;
    ps.first_point = fp;
    ps.slots.assign(size_t(2 * (lp - fp + 1)), 0);
    std::vector<char> visited(size_t(le - fe + 1), 0);
    for (int e = fe; e <= le; ++e) {
        if (!banding_edge_has_material(model, e)) continue;
        int a, b;
        model_edge_points(model, 0, e, &a, &b);
        for (int p : {std::abs(a), std::abs(b)}) {
            if (p < fp || p > lp) continue;
            int* slot = ps.at(p);
            if (slot[0] == 0) slot[0] = e;
            else if (slot[1] == 0 && slot[0] != e) slot[1] = e;
        }
    }
    for (int p = fp; p <= lp; ++p) {
        for (int k = 0; k < 2; ++k) {
            const int e = ps.at(p)[k];
            if (e == 0 || visited[size_t(e - fe)]) continue;
            const int material = banding_edge_material_id(model, e);
            if (material == 0) continue;
            visited[size_t(e - fe)] = 1;
            int a, b;
            model_edge_points(model, 0, e, &a, &b);
            a = std::abs(a), b = std::abs(b);
            if (a < fp || a > lp || b < fp || b > lp) continue;
            const Link start{e, a, b};
            std::vector<Link> forward{start}, backward;
            const bool closed = walk(model, ps, visited, fe, start, material, &forward);
            if (!closed) walk(model, ps, visited, fe, Link{e, b, a}, material, &backward);
            std::vector<Link> chain;
            for (auto it = backward.rbegin(); it != backward.rend(); ++it) chain.push_back({it->edge, it->e, it->s});
            chain.insert(chain.end(), forward.begin(), forward.end());
            // Chains run the way their first edge is stored.
            int fa, fb, sa, sb;
            model_edge_points(model, 0, chain[0].edge, &fa, &fb);
            if (chain.size() > 1) {
                model_edge_points(model, 0, chain[1].edge, &sa, &sb);
                fa = std::abs(fa);
                if (fa == std::abs(sa) || fa == std::abs(sb)) {
                    std::reverse(chain.begin(), chain.end());
                    for (Link& l : chain) std::swap(l.s, l.e);
                }
            }
            if (int rc = chain_items(c, chain, closed, smooth); rc < 0) return rc;
        }
    }
    return 0;
}

void banding_labels_build(ProjectModel* model, BandingLabelList* list, int view_kind, int drawing_kind,
                          const ViewTransform* vt, const BandingTextSettings* settings, int sheet, int view)
{
    if (model->parts.count < 1 || drawing_kind == 2) return;
    const double s = dim_view_scale_get(model, sheet, view, 0);
    double g, f;
    if (drawing_kind == 0) {
        g = 0.8 * settings->screen_height;
        f = s != 0 ? g / s : g;
    } else {
        f = 0.8 * settings->plot_height;
        g = f * s;
    }
    list->text_pen = opt_banding_text_pen_get(model);
    list->line_pen = opt_banding_line_pen_get(model);
    list->text_value = settings->value;
    list->text_int1 = settings->int1, list->text_int2 = settings->int2;
    str_copy_bounded(list->font, str_font_or_default(settings->font), 32);
    for (int p = 1; p <= model->parts.count; ++p) {
        if (!partvis_part_is_visible(model, p, view_kind, sheet, view, 1, nullptr)) continue;
        if (banding_part_labels_build(model, p, list, view_kind, drawing_kind, vt, g, f, sheet, view) < 0) return;
    }
}

void banding_label_list_free(BandingLabelList* list)
{
    for (int i = 1; list->items && i <= list->count; ++i) mem_heap_free(list->items[i].text);
    mem_heap_free(list->items);
    std::memset(list, 0, sizeof *list);
}
