// Stand-in text and leader tables until the annotations land: texts and leaders are
// kept as given, per model; the extent is a plain estimate from the size.
#include <map>

#include "annotation/textlegacy.h"
#include "annotation/textlegacy_seam.h"

namespace {

struct Tables {
    std::vector<TextSeen> texts;
    std::vector<LeaderRecord> leaders;
};

Tables& tables(ProjectModel* model)
{
    static std::map<const ProjectModel*, Tables> all;
    return all[model];
}

template <class F>
int on_text(ProjectModel* model, int i, F f)
{
    auto& v = tables(model).texts;
    if (i < 1 || i > int(v.size())) return -2;
    f(v[size_t(i - 1)]);
    return 0;
}

}  // namespace

const std::vector<TextSeen>& text_seam_texts(ProjectModel* model) { return tables(model).texts; }
const std::vector<LeaderRecord>& text_seam_leaders(ProjectModel* model) { return tables(model).leaders; }
void text_seam_clear(ProjectModel* model) { tables(model) = Tables{}; }

int textlegacy_count_set(ProjectModel* model, int n)
{
    tables(model).texts.resize(size_t(n < 0 ? 0 : n));
    return 0;
}

int textlegacy_table_reserve(ProjectModel* model, int n)
{
    tables(model).texts.reserve(size_t(n < 0 ? 0 : n));
    return 0;
}

int textlegacy_id_get(ProjectModel* model, int i)
{
    int id = 0;
    on_text(model, i, [&](TextSeen& t) { id = t.id; });
    return id;
}

void textlegacy_position_get(ProjectModel* model, int i, double* x, double* y)
{
    *x = *y = 0;
    on_text(model, i, [&](TextSeen& t) { *x = t.x, *y = t.y; });
}

int textlegacy_string_set(ProjectModel* m, int i, const char16_t* s)
{
    return on_text(m, i, [&](TextSeen& t) { t.text = s ? s : u""; });
}
int textlegacy_id_set(ProjectModel* m, int i, int v) { return on_text(m, i, [&](TextSeen& t) { t.id = v; }); }
int textlegacy_alignment_set(ProjectModel* m, int i, int v) { return on_text(m, i, [&](TextSeen& t) { t.alignment = v; }); }
int textlegacy_first_int_set(ProjectModel* m, int i, int v) { return on_text(m, i, [&](TextSeen& t) { t.first_int = v; }); }
int textlegacy_position_set(ProjectModel* m, int i, double x, double y)
{
    return on_text(m, i, [&](TextSeen& t) { t.x = x, t.y = y; });
}
int textlegacy_width_set(ProjectModel* m, int i, double v) { return on_text(m, i, [&](TextSeen& t) { t.width = v; }); }
int textlegacy_angle_set(ProjectModel* m, int i, double v) { return on_text(m, i, [&](TextSeen& t) { t.angle = v; }); }
int textlegacy_layer_set(ProjectModel* m, int i, int v)
{
    return on_text(m, i, [&](TextSeen& t) { t.layer = v >= 1 && v <= 256 ? v : 1; });
}
int textlegacy_pen_set(ProjectModel* m, int i, int v) { return on_text(m, i, [&](TextSeen& t) { t.pen = v; }); }
int textlegacy_centred_set(ProjectModel* m, int i, int v) { return on_text(m, i, [&](TextSeen& t) { t.centred = v; }); }
int textlegacy_bold_set(ProjectModel* m, int i, int v) { return on_text(m, i, [&](TextSeen& t) { t.bold = v; }); }
int textlegacy_italic_set(ProjectModel* m, int i, int v) { return on_text(m, i, [&](TextSeen& t) { t.italic = v; }); }
int textlegacy_height_set(ProjectModel* m, int i, double v) { return on_text(m, i, [&](TextSeen& t) { t.height = v; }); }
int textlegacy_second_size_set(ProjectModel* m, int i, double v)
{
    return on_text(m, i, [&](TextSeen& t) { t.size2 = v; });
}
int textlegacy_face_set(ProjectModel* m, int i, const char16_t* s)
{
    return on_text(m, i, [&](TextSeen& t) { t.face = s ? s : u""; });
}

void text_extent_get(const TextDrawParams* p, TextExtent* out)
{
    size_t n = 0;
    while (p->text && p->text[n]) ++n;
    *out = TextExtent{0, 0, 0.5 * p->size * double(n), p->size};
}

int textlegacy_leader_table_reserve(ProjectModel* model, int n)
{
    tables(model).leaders.assign(size_t(n < 0 ? 0 : n), LeaderRecord{});
    return 0;
}

int textlegacy_leader_set(ProjectModel* model, int i, const LeaderRecord* record)
{
    auto& v = tables(model).leaders;
    if (i < 1 || i > int(v.size())) return -2;
    v[size_t(i - 1)] = *record;
    return 0;
}
