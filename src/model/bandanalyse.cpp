// The analysis behind a part's banding record: collecting the banded edges on the
// main faces, sorting them into length and width sides, and the per-text totals.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/options.h"
#include "core/listrec.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/str.h"
#include "geometry/measure.h"
#include "geometry/normcache.h"
#include "model/bandanalysis.h"
#include "model/bandentry.h"
#include "model/bandstrip.h"
#include "model/entityids.h"
#include "model/geomcache.h"
#include "model/grouptab.h"
#include "model/model.h"
#include "model/partmeasure.h"
#include "model/topo.h"

namespace {

constexpr double kDiag = 0.7071067811865476;

int other_face(ProjectModel* model, int part, const BandingItem& item)
{
    int f1 = 0, f2 = 0;
    model_edge_faces(model, part, item.edge, &f1, &f2);
    return f1 == item.face ? f2 : f1;
}

Point3 edge_dir(ProjectModel* model, int edge)
{
    double v[4] = {};
    geom_edge_vector(model, edge, v);
    return Point3{v[1], v[2], v[3]};
}

// The part's points in local coordinates turned about z by -angle around the
// centre of their box; index k holds point first + k - 1.
std::vector<Point3> turned_points(ProjectModel* model, int part, double angle, int* first)
{
    int last = -1;
    model_part_point_range(model, part, first, &last);
    std::vector<Point3> pts;
    if (*first < 1 || last < *first) return pts;
    pts.resize(size_t(last - *first + 2));
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int p = *first; p <= last; ++p) {
        double c[3];
        model_point_get_local(model, 0, p, c);  // p counts in the whole point table
        pts[size_t(p - *first + 1)] = Point3{c[0], c[1], c[2]};
        for (int a = 0; a < 3; ++a) lo[a] = std::fmin(lo[a], c[a]), hi[a] = std::fmax(hi[a], c[a]);
    }
    const double cx = (lo[0] + hi[0]) / 2, cy = (lo[1] + hi[1]) / 2;
    const double r = -angle * M_PI / 180, cs = std::cos(r), sn = std::sin(r);
    for (size_t k = 1; k < pts.size(); ++k) {
        const double x = pts[k].x - cx, y = pts[k].y - cy;
        pts[k].x = cx + cs * x - sn * y;
        pts[k].y = cy + sn * x + cs * y;
    }
    return pts;
}

double coord(const Point3& p, int axis) { return axis == 1 ? p.x : axis == 2 ? p.y : p.z; }

}  // namespace

int model_part_pen20_edge_of_face(ProjectModel* model, int part, int face, int* out)
{
    *out = 0;
    int first = 0, last = -1;
    model_part_edge_range(model, part, &first, &last);
    for (int e = first; e >= 1 && e <= last; ++e) {
        if (!model_edge_has_pen20(model, part, e)) continue;
        int f1 = 0, f2 = 0;
        model_edge_faces(model, part, e, &f1, &f2);
        if (face != 0 && f1 != face && f2 != face) continue;
        *out = e;
        return 1;
    }
    return 0;
}

int model_part_first_pen20_edge(ProjectModel* model, int part, int* out)
{
    return model_part_pen20_edge_of_face(model, part, 0, out);
}

void model_banded_pair_order(ProjectModel* model, int part, BandingAnalysis* record, int first, int axis_a,
                             int axis_b, const Point3* points, int point_count)
{
    BandingSide& s = record->sides[first];
    if (s.edge == 0 || std::fabs(banding_edge_thickness(model, s.edge)) <= math_tolerance) return;
    const int first_point = model_part_first_point(model, part);
    int p = 0, q = 0;
    model_edge_points_signed(model, part, s.edge, &p, &q);
    p = std::abs(p);
    q = geom_face_farthest_vertex(model, p, s.face);
    const int kp = p - first_point + 1, kq = q - first_point + 1;
    if (kp < 1 || kp >= point_count || kq < 1 || kq >= point_count) return;
    const int c = record->orientation == 1 ? axis_b : axis_a;
    const double sign = c == 3 ? -1 : 1;
    if (sign * coord(points[kp], c) > sign * coord(points[kq], c))
        std::swap(record->sides[first], record->sides[first + 1]);
}

int model_part_banding_collect(ProjectModel* model, int part, int* count, BandingItem* items)
{
    *count = 0;
    int first = 0, last = -1;
    model_part_edge_range(model, part, &first, &last);
    if (first < 1 || last < first) return 0;
    bool any = false;
    for (int e = first; e <= last && !any; ++e) any = banding_edge_has_material(model, e) != 0;
    if (!any) return 0;
    model_part_thickness_compute(model, part, 0);
    int main_face = 0, opposite = 0;
    geom_part_thickness_faces_get(model, part, &main_face, &opposite);
    if (main_face == 0 && opposite == 0) return 0;
    for (int e = first; e <= last; ++e) {
        int f1 = 0, f2 = 0;
        model_edge_faces(model, part, e, &f1, &f2);
        if (!banding_edge_has_material(model, e) || f1 == 0) continue;
        int face = 0;
        if (f1 == main_face || f2 == main_face) face = main_face;
        else if (f1 == opposite || f2 == opposite) face = opposite;
        if (face == 0) continue;
        BandingItem& it = items[e - first];
        it.edge = e;
        it.face = face;
        it.length = geom_edge_length(model, e);
        it.keep_size = banding_edge_strip_flag_bit1(model, e);
        ++*count;
    }
    if (*count > 0)
        std::stable_sort(items, items + (last - first + 1),
                         [](const BandingItem& a, const BandingItem& b) { return a.length > b.length; });
    return 1;
}

void model_part_banding_texts(ProjectModel* model, int part, int n, const BandingItem* items)
{
    BandingAnalysis* r = model_part_banding_analysis(model, part);
    if (!r || n < 1) return;
    struct Entry {
        int edge;
        char16_t* text;
        bool start;
        int group;
    };
    std::vector<std::vector<Entry>> loops;
    IntListList edge_loops{};
    model_face_edge_loops(model, part, items[0].face, &edge_loops, 0);
    for (int l = 1; l <= edge_loops.count; ++l) {
        const IntList& loop = edge_loops.items[l];
        std::vector<Entry> entries;
        for (int k = 1; k <= loop.count; ++k) {
            const int e = loop.items[k];
            Entry entry{0, nullptr, false, -1};
            for (int j = 0; j < n; ++j)
                if (items[j].edge == e) entry.edge = e;
            if (entry.edge) banding_edge_text(model, e, &entry.text);
            entries.push_back(entry);
        }
        loops.push_back(std::move(entries));
    }
    list_intlists_free(&edge_loops);
    if (n > 3) {
        const double limit = opt_rounding_angle_get(model);
        for (std::vector<Entry>& loop : loops) {
            const size_t m = loop.size();
            size_t first_start = m;
            for (size_t k = 0; k < m; ++k) {
                const Entry& prev = loop[(k + m - 1) % m];
                double angle = 0;
                const int pair_ok = loop[k].edge && prev.edge;
                if (pair_ok) geom_edges_angle_shared(model, prev.edge, loop[k].edge, &angle, 0);
                const char16_t* a = loop[k].text ? loop[k].text : u"";
                const char16_t* b = prev.text ? prev.text : u"";
                // An angle counts between two banded edges; a change of text always does.
                loop[k].start = (pair_ok && std::fabs(angle) > limit) || str_compare(a, b, 0) != 0;
                if (loop[k].start && first_start == m) first_start = k;
            }
            if (first_start != m && first_start != 0) std::rotate(loop.begin(), loop.begin() + long(first_start), loop.end());
        }
    }
    std::vector<const char16_t*> texts;
    std::vector<double> lengths;
    std::vector<int> runs;
    for (std::vector<Entry>& loop : loops)
        for (Entry& e : loop) {
            if (!e.text) continue;
            size_t g = 0;
            while (g < texts.size() && str_compare(texts[g], e.text, 0) != 0) ++g;
            if (g == texts.size()) {
                texts.push_back(e.text);
                lengths.push_back(0);
                runs.push_back(0);
            }
            lengths[g] += geom_edge_length(model, e.edge);
            runs[g] += e.start ? 1 : 0;
        }
    const int count = int(texts.size());
    if (count > 0) {
        r->texts = static_cast<char16_t**>(mem_heap_calloc(size_t(count), sizeof(char16_t*)));
        r->text_lengths = static_cast<double*>(mem_heap_calloc(size_t(count), sizeof(double)));
        r->text_runs = static_cast<int32_t*>(mem_heap_calloc(size_t(count), sizeof(int32_t)));
        r->text_count = count;
        if (!r->texts || !r->text_lengths || !r->text_runs) {
            model_part_banding_analysis_reset(model, part);
        } else {
            for (int g = 0; g < count; ++g) {
                str_set_dup(&r->texts[g], texts[size_t(g)]);
                r->text_lengths[g] = lengths[size_t(g)];
                r->text_runs[g] = runs[size_t(g)];
            }
        }
    }
    for (std::vector<Entry>& loop : loops)
        for (Entry& e : loop) mem_heap_free(e.text);
}

void model_part_banding_analyse(ProjectModel* model, int part, BandingAnalysis* r, const SizeAnalysis* size)
{
    r->valid = 0;
    model_part_banding_analysis_reset(model, part);
    std::memset(r, 0, sizeof *r);
    for (int k = 0; k < 3; ++k) r->finished[k] = size ? size->sizes[k] : 0;
    const int edges = model_part_edge_count(model, part);
    double sorted[3] = {r->finished[0], r->finished[1], r->finished[2]};
    std::sort(sorted, sorted + 3, [](double a, double b) { return a > b; });
    if (edges <= 0 || std::fabs(sorted[0]) < math_tolerance || std::fabs(sorted[1]) < math_tolerance) {
        r->valid = 1;
        return;
    }
    std::vector<BandingItem> items(size_t(edges), BandingItem{});
    int n = 0;
    if (!model_part_banding_collect(model, part, &n, items.data())) {
        r->valid = 1;
        return;
    }
    // Merge the two edges of each side face of a board with a thickness.
    if (std::fabs(r->finished[2]) > math_tolerance && n >= 2) {
        for (int q = 0; q < n; ++q) {
            const int oq = other_face(model, part, items[size_t(q)]);
            for (int k = q + 1; k < n; ++k) {
                int point = 0;
                double distance = 0;
                if (other_face(model, part, items[size_t(k)]) != oq) continue;
                if (geom_edge_lines_distance(model, items[size_t(q)].edge, items[size_t(k)].edge, &point, &distance, 1.0) != 2)
                    continue;
                if (items[size_t(k)].face == items[0].face) std::swap(items[size_t(q)], items[size_t(k)]);
                items.erase(items.begin() + k);
                items.push_back(BandingItem{});
                --n;
                break;
            }
        }
    }
    model_part_banding_texts(model, part, n, items.data());
    int pen20 = 0;
    if (n >= 1) {
        int ref = 0;
        if (model_part_pen20_edge_of_face(model, part, items[0].face, &ref)) {
            pen20 = ref;
            r->ref_length = geom_edge_length(model, ref);
        } else {
            r->ref_length = model_face_longest_edge(model, part, items[0].face, &ref);
        }
        const Point3 R = edge_dir(model, ref);
        std::vector<int> a, b;
        for (int k = 0; k < n; ++k) {
            BandingItem& it = items[size_t(k)];
            it.dir = edge_dir(model, it.edge);
            const double d = std::clamp(R.x * it.dir.x + R.y * it.dir.y + R.z * it.dir.z, -1.0, 1.0);
            it.angle = std::fmod(std::acos(d) * 180 / M_PI, 180.0);
            (std::fabs(it.angle) < 45 || std::fabs(it.angle - 180) < 45 ? a : b).push_back(k);
        }
        for (size_t k = 0; k < 2 && k < a.size(); ++k) {
            const BandingItem& it = items[size_t(a[k])];
            r->sides[k].edge = it.edge;
            r->sides[k].face = it.face;
            if (!it.keep_size) r->finished[1] -= banding_edge_thickness(model, it.edge);
        }
        for (size_t k = 0; k < 2 && k < b.size(); ++k) {
            const BandingItem& it = items[size_t(b[k])];
            r->sides[2 + k].edge = it.edge;
            r->sides[2 + k].face = it.face;
            if (!it.keep_size) r->finished[0] -= banding_edge_thickness(model, it.edge);
        }
        geom_face_normals_build(model, part);
        const int g = group_index_from_id(model, model_owner_group_get(model, 4, part));
        const double angle = g >= 1 ? group_angle_get(model, g) : 0;
        double nx = 0, ny = 0, nz = 1;
        geom_face_normal_get(model, part, items[0].face, &nx, &ny, &nz);
        r->orientation = std::fabs(nz) >= kDiag ? 0 : std::fabs(ny) < kDiag ? 1 : 2;
        r->rotated = 0;
        if (!pen20) {
            auto in_q1 = [](const Point3& d) {
                const double deg = std::fmod(math_direction_deg(d.x, d.y) + 180, 180.0);
                return deg > 45 && deg <= 135;
            };
            if (a.empty()) {
                const Point3& d = items[size_t(b[0])].dir;
                r->rotated = (r->orientation != 0 && std::fabs(d.z) > kDiag) || (r->orientation == 0 && !in_q1(d)) ? 1 : 0;
            } else {
                const Point3& d = items[size_t(a[0])].dir;
                r->rotated = (r->orientation != 0 && std::fabs(d.z) < kDiag) || (r->orientation == 0 && in_q1(d)) ? 1 : 0;
            }
        }
        // Spatial order on turned copies: the model's own coordinates stay untouched.
        int first_point = 0;
        const std::vector<Point3> pts = turned_points(model, part, angle, &first_point);
        static const int axes[3][2][3] = {{{0, 2, 1}, {2, 1, 2}}, {{0, 2, 3}, {2, 3, 2}}, {{0, 1, 3}, {2, 3, 1}}};
        for (const auto& o : axes[r->orientation])
            model_banded_pair_order(model, part, r, o[0], o[1], o[2], pts.data(), int(pts.size()));
        if (pen20 && r->sides[0].edge == 0 && r->sides[1].edge != 0) {
            r->sides[0].edge = r->sides[1].edge;
            r->sides[1].edge = 0;
        }
        for (BandingSide& s : r->sides) {
            str_set_dup(&s.name, s.edge ? banding_edge_material_name(model, s.edge) : u"");
            s.side_thickness = s.edge ? banding_edge_thickness(model, s.edge) : 0;
            s.side_price = s.edge ? banding_edge_price(model, s.edge) : 0;
        }
    }
    r->valid = 1;
}

int model_part_banding_analysis_ensure(ProjectModel* model, int part)
{
    if (part < 1 || part > model->parts.count) return -1;
    if (!model->parts.banding.items && model_part_rec208_reserve(model, model->parts.slots) < 0) return -1;
    BandingAnalysis* r = model_part_banding_analysis(model, part);
    if (!r) return -1;
    if (r->valid) return 0;
    if (model_part_size_analysis_ensure(model, part) < 0) return -1;
    model_part_banding_analyse(model, part, r, model_array_slot(model->parts.size_analysis, part));
    return 0;
}
