#include "interaction/measdist.h"

#include <cmath>

#include "core/mathdeg.h"
#include "geometry/intersect.h"
#include "interaction/pickctx.h"
#include "interaction/viewmsg.h"
#include "interaction/viewredraw.h"
#include "model/fmtvalue.h"
#include "model/header.h"
#include "model/measlist.h"
#include "model/options.h"
#include "model/prompt.h"

namespace {

std::u16string length_text(ProjectModel* model, const MeasureDistance* m, double v)
{
    return fmt_length_text(model, v, m->decimals, 0, 1, 1, 0);
}

}  // namespace

void measure_distance_init(ProjectModel* model, MeasureDistance* m)
{
    *m = MeasureDistance{};
    m->decimals = opt_length_unit_get(model);
}

namespace {

// The dialog's fields read 0 for a value that rounds to zero, whatever its sign: the
// number text keeps the sign of a negative value that prints as zero ("-0" of 0 / -100
// or of -0.004 at two decimals).
std::u16string unsigned_zero(std::u16string text)
{
    if (!text.empty() && text[0] == u'-' && text.find_first_of(u"123456789") == std::u16string::npos) text.erase(0, 1);
    return text;
}

}  // namespace

void measure_distance_texts(ProjectModel* model, MeasureDistance* m, std::u16string* out)
{
    const std::u16string unit = model_unit_name(model);
    for (int i = 0; i < 4; ++i) {
        // A negative zero shows as 0.
        if (std::fabs(m->value[i]) < math_tolerance) m->value[i] = std::fabs(m->value[i]);
        out[i] = unsigned_zero(fmt_length_text_plain(model, m->value[i], m->decimals));
        out[i] += u" " + unit;
        out[4 + i] = std::fabs(m->ref[i]) < math_tolerance
                         ? u"-"
                         : unsigned_zero(fmt_length_text_plain(model, m->value[i] / m->ref[i], m->decimals));
    }
}

std::u16string measure_distance_text(ProjectModel* model, const MeasureDistance* m, int plan_axis)
{
    const double d3 = m->value[3];
    if (std::fabs(d3) <= math_tolerance) return u"";
    std::u16string text = length_text(model, m, d3);
    if (plan_axis >= 1 && plan_axis <= 3) {
        double d[3] = {m->value[0], m->value[1], m->value[2]};
        d[plan_axis - 1] = 0;
        const double d2 = geom_hypot3(d[0], d[1], d[2]);
        if (std::fabs(d2 - d3) > math_tolerance) text += u"\n(2d=" + length_text(model, m, d2) + u")";
    }
    // The preview field holds 129 units.
    if (text.size() > size_t(kMeasureTextUnits - 1)) text.resize(kMeasureTextUnits - 1);
    return text;
}

void measure_distance_press(ProjectModel* model, MeasureDistance* m, const PickContext* ctx)
{
    m->first[0] = ctx->local.x, m->first[1] = ctx->local.y, m->first[2] = ctx->local.z;
    opt_measure_mode_set(model, 0);
    view_cursor_label_set(1);
    measure_preview_start(model, ctx->world.x, ctx->world.y, ctx->world.z);
    opt_measure_mode_set(model, 2);
    app_prompt_set_id(8024);
}

void measure_distance_move(ProjectModel* model, MeasureDistance* m, const PickContext* ctx, int quad)
{
    measure_preview_end_set(model, ctx->world.x, ctx->world.y, ctx->world.z);
    m->value[0] = ctx->local.x - m->first[0];
    m->value[1] = ctx->local.y - m->first[1];
    m->value[2] = ctx->local.z - m->first[2];
    m->value[3] = geom_hypot3(m->value[0], m->value[1], m->value[2]);
    const bool plan = ctx->view_kind >= -3 && ctx->view_kind <= 3 && ctx->view_kind != 0 && !quad;
    const std::u16string text = measure_distance_text(model, m, plan ? ctx->plane_axes[2] : 0);
    measure_preview_text_set(model, text.c_str());
}

void measure_distance_release(ProjectModel* model, MeasureDistance* m, const PickContext* ctx)
{
    measure_preview_end_set(model, ctx->world.x, ctx->world.y, ctx->world.z);
    measure_add(model, 3, 16);
    opt_measure_mode_set(model, 0);
    view_redraw_all(model);
    view_cursor_label_clear();
    app_prompt_set_id(14120);
    for (int i = 0; i < 4; ++i) m->ref[i] = m->value[i];
}
