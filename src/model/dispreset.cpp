/*
 * Turns a preset number into a view layout, switches the main view's display toggles to their
 * reset state, gives captions for entity kinds and builds a frame around a normal. The layout
 * functions work on a copy read from the options and written back at the end.
 */
#include "model/dispreset.h"

#include "model/options.h"
#include "core/mathvec.h"
#include "model/viewhook.h"
#include "platform/strtab.h"

void model_display_preset_apply(ProjectModel* model, int preset)
{
    // Read first, so that slots a preset doesn't set keep their stored kinds.
    ViewLayout layout{};
    opt_view_layout_get(model, &layout);
    if (preset >= -3 && preset <= 7) {
        if (preset == 0) {
            opt_view_layout_mode_set(model, model_view_quad_active() == 2 ? 2 : 1);
            for (int slot = 0; slot < 5; ++slot) model_view_record_kind_get(slot, &layout.kinds[slot]);
        } else if (preset == 4 || preset == 7) {
            opt_view_layout_mode_set(model, 2);
            layout = ViewLayout{{5, 1, 2, 3, 5}};
            if (preset == 7) layout.kinds[3] = -3;
        } else {
            opt_view_layout_mode_set(model, 1);
            layout.kinds[0] = preset;
        }
    }
    opt_view_layout_set(model, &layout);
}

namespace {

// The main view's render flags that fast graphics sets (edges) and clears (solid, shaded,
// hatching, hatch islands), in the renderer's bits.
struct FlagChange {
    int mask, on;
};
constexpr FlagChange fast_graphics_flags[] = {{0x4, 1}, {0x40, 0}, {0x100, 0}, {0x2000, 0}, {0x4000, 0}};

}  // namespace

void model_view_toggles_reset(ProjectModel* model)
{
    if (opt_fast_graphics_get(model))
        for (const FlagChange& c : fast_graphics_flags) model_view_main_render_flag_set(c.mask, c.on);
    opt_show_position_numbers_set(model, 0);
    // The setter table is used from index 1, so entry 0 is not called.
    for (int i = 1; i <= 11; ++i) opt_view_toggle_setters[i](model, 0);
}

const char16_t* model_kind_caption(int kind)
{
    switch (kind) {
    case 1: return strtab_load(4200);
    case 2: return strtab_load(4201);
    case 3: return strtab_load(4202);
    case 4: return strtab_load(4203);
    case 6: return strtab_load(4205);
    case 17: return strtab_load(4207);
    case 25: return strtab_load(16440);
    case 26: return strtab_load(21688);
    default: return u"";
    }
}

void model_frame_from_normal(double* u, double* v, double* n)
{
    if (math_normalize_vec1(n) < 0) n[1] = 0, n[2] = 0, n[3] = 1;
    // This is (0, 0, 1) x n, which vanishes when n runs along z. Then u comes from (n3, 0, -n1): n
    // = (0, 0, 1) gives u = (1, 0, 0) and v = (0, 1, 0).
    u[1] = -n[2], u[2] = n[1], u[3] = 0;
    if (math_normalize_vec1(u) < 0) {
        u[1] = n[3], u[2] = 0, u[3] = -n[1];
        math_normalize_vec1(u);
    }
    math_vec1_cross(v, n, u);
}

int model_wsl_flat_update_set(ProjectModel* model, int value)
{
    return opt_workshop_flat_auto_update_set(model, value);
}
