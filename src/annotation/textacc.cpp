// The text accessors beyond the stored fields: the attached part and point, marks, style
// bits, sizes for a view, visibility and the position as a model point.
#include "annotation/texttab.h"

#include <cmath>

#include "annotation/anntables.h"
#include "annotation/dimunit.h"
#include "appearance/layer.h"
#include "attributes/attrcol.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/worldtab.h"

namespace {

// Shared by all models, not kept per text.
int g_highlight_flag;

int flag_get(ProjectModel* model, int i, int flag) { return (text_flags_get(model, i) & flag) != 0; }

// Marks need the text's layer shown in the 3D view; clearing always goes through.
int mark_set(ProjectModel* model, int i, int v, int32_t TextItem::*field)
{
    // The member pointer lets selection and highlight share these rules. The result is the old
    // mark, but also 0 for a missing text or a refused mark, so it does not tell whether v was
    // stored.
    TextItem* t = text_get(model, i);
    if (!t) return 0;
    if (v && !layer_visible_get(model, text_layer_get(model, i), 0, 0)) return 0;
    const int old = t->*field;
    t->*field = v;
    return old;
}

double view_size(ProjectModel* model, int i, int sheet, int entity, double v)
{
    // Only sizes in model units depend on the view: 5 at a scale of 0.5 gives 10. A scale within
    // the tolerance of zero leaves the size as it is rather than dividing by it.
    if (text_size_model_get(model, i)) {
        const double s = dim_view_scale_get(model, sheet, entity, 0);
        if (std::fabs(s) >= math_tolerance) v /= s;
    }
    return v;
}

}  // namespace

// Counts UTF-16 units up to the terminator, so a character stored as a surrogate pair counts as
// two.
int text_length_get(ProjectModel* model, int i)
{
    int n = 0;
    for (const char16_t* s = text_string_get(model, i); s[n]; ++n) {
    }
    return n;
}

int text_part_get(ProjectModel* model, int i)
{
    // The text holds the part's id, not its index, so the index is looked up on each call; id 0
    // means no part.
    const int id = text_part_id_get(model, i);
    return id ? attr_part_index_of_pid(model, id) : 0;
}

int text_point_index(ProjectModel* model, int i)
{
    const int part = text_part_get(model, i), n = text_point_no_get(model, i);
    if (part <= 0 || n <= 0) return 0;
    const int first = model_part_first_point(model, part);
    // The point number is 1-based within the part: if the first point is 101 and the part has 20,
    // number 5 gives 105, while 25 is past the end and falls back to 101.
    return n > model_part_point_count(model, part) ? first : first + n - 1;
}

int text_selected_get(ProjectModel* model, int i)
{
    const TextItem* t = text_get(model, i);
    return t ? t->selected : 0;
}

int text_select_set(ProjectModel* model, int i, int v) { return mark_set(model, i, v, &TextItem::selected); }

int text_highlight_set(ProjectModel* model, int i, int v)
{
    const int old = mark_set(model, i, v, &TextItem::highlighted);
    // The mark is read back because mark_set returns the old value and may have refused the new
    // one. Clearing a highlight leaves the global flag raised.
    if (v == 1 && text_get(model, i) && text_get(model, i)->highlighted == 1) text_highlight_flag(1);
    return old;
}

int text_highlight_flag(int v)
{
    // -1 only asks for the flag; any other value is stored.
    if (v != -1) g_highlight_flag = v;
    return g_highlight_flag;
}

int text_size_model_get(ProjectModel* model, int i) { return flag_get(model, i, TEXT_FLAG_MODEL_UNITS); }
void text_size_model_set(ProjectModel* model, int i, int on) { text_flag_set(model, i, TEXT_FLAG_MODEL_UNITS, on); }
int text_bold_get(ProjectModel* model, int i) { return flag_get(model, i, TEXT_FLAG_BOLD); }
void text_bold_set(ProjectModel* model, int i, int on) { text_flag_set(model, i, TEXT_FLAG_BOLD, on); }
int text_italic_get(ProjectModel* model, int i) { return flag_get(model, i, TEXT_FLAG_ITALIC); }
void text_italic_set(ProjectModel* model, int i, int on) { text_flag_set(model, i, TEXT_FLAG_ITALIC, on); }

// Copies the face into out, which needs room for TEXT_FACE_UNITS units, and cuts longer names. The
// result is the stored face, uncut, not out.
const char16_t* text_font_get(ProjectModel* model, int i, char16_t* out)
{
    const char16_t* face = text_font_get(model, i);
    int k = 0;
    for (; k < TEXT_FACE_UNITS - 1 && face[k]; ++k) out[k] = face[k];
    out[k] = 0;
    return face;
}

TextExtentCache* text_extent_cache_get(ProjectModel* model, int i)
{
    AnnotationTables& t = model->annotation;
    // The cache table has its own last slot, so a valid text can still lie beyond it; callers must
    // handle null.
    if (!text_get(model, i) || !t.text_extents || i > t.text_extents_last) return nullptr;
    return &t.text_extents[i];
}

TextGpuSlot* text_gpu_slot_get(ProjectModel* model, int i)
{
    AnnotationTables& t = model->annotation;
    // Same rule as for the extent cache: a text without a slot gives null.
    if (!text_get(model, i) || !t.text_gpu_slots || i > t.text_gpu_slots_last) return nullptr;
    return &t.text_gpu_slots[i];
}

double text_height_view_get(ProjectModel* model, int i, int sheet, int entity)
{
    // An index below 1 stands for no text and gets a default height, while a positive index
    // without a text gives 0.
    if (i < 1) return 10.0;
    if (!text_get(model, i)) return 0;
    return view_size(model, i, sheet, entity, text_height_get(model, i));
}

double text_block_width_view_get(ProjectModel* model, int i, int sheet, int entity)
{
    if (!text_get(model, i)) return 0;
    // The stored width may be negative; its sign is dropped before scaling.
    return view_size(model, i, sheet, entity, std::fabs(text_block_width_get(model, i)));
}

int text_visible_in_view(ProjectModel* model, int i, int sheet, int entity)
{
    // The text must belong to the world of this view before its layer there counts.
    if (!text_get(model, i) || !model_world_matches(model, text_world_get(model, i), sheet, entity)) return 0;
    return layer_visible_get(model, text_layer_get(model, i), sheet, entity) != 0;
}

void text_pos_3d(ProjectModel* model, int i, double* x, double* y, double* z)
{
    const int kind = text_view_kind_get(model, i);
    double p[3] = {0, 0, 0}, u, v;
    text_pos_get(model, i, &u, &v);
    int first, second, normal;
    math_plane_axes(kind, &first, &second, &normal);
    // The axes are numbered from 1. Kinds -3 to -1 mirror the first one, so u = 4 is stored as -4;
    // the axis along the normal stays 0.
    p[first - 1] = kind >= -3 && kind <= -1 ? -u : u;
    p[second - 1] = v;
    *x = p[0], *y = p[1], *z = p[2];
}

void text_last_id_raise(ProjectModel* model, int id)
{
    int32_t& last = model->annotation.last_text_id;
    // Compared as unsigned, so an id with the top bit set ranks above the positive ones: with 5 as
    // the last id, -1 replaces it.
    if (uint32_t(id) > uint32_t(last)) last = id;
}
