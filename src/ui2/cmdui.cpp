#include "ui2/cmdui.h"

#include "album/albumsheet.h"
#include "plotgl/plotview.h"

#include "core/str.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/fmtvalue.h"
#include "model/grouptab.h"
#include "model/model.h"
#include "model/options.h"
#include "model/pointtab.h"
#include "platform/strtab.h"

namespace {

// Commands that show a display switch of the main view: string and render-flag bit.
struct MarkEntry {
    int command;
    int string_id;
    int bit;
};
constexpr MarkEntry kMarks[] = {
    {1018, 21060, 0x200},  // shadow plane
    {1023, 7593, 0x1000},  // grid
    {1026, 4170, 0x8},     // points
    {1027, 4176, 0x10},    // reference points
    {1028, 4171, 0x4},     // edges
    {1029, 13972, 0x100},  // shaded
    {1030, 10336, 0x40},   // solid
};
constexpr int kMaterialsBit = 0x10000;
constexpr int kMaterialsString = 20759, kSheetGridString = 7593;

// Answered without a change: the element keeps its state.
constexpr int kKept[] = {40585, 40614, 41015, 41571, 41572, 41573, 43130, 43732, 51432};

void text_set(Ui2CmdUi* out, const char16_t* text)
{
    out->set_text = 1;
    str_copy_bounded(out->text, text, 128);
}

void mark_text_set(Ui2CmdUi* out, int string_id, int on)
{
    text_set(out, str_label_with_mark(strtab_load(string_id), u" ", on));
}

int count_of(ProjectModel* model, int command)
{
    switch (command) {
    case 41870: return model_part_count(model);
    case 41871: return model_face_count(model);
    case 41872: return model_edge_count(model);
    case 41873: return model_point_count(model);
    default: return group_count(model);
    }
}

}  // namespace

int ui2_cmd_ui_mark_string(int command)
{
    for (const MarkEntry& e : kMarks)
        if (e.command == command) return e.string_id;
    if (command == 40476) return kMaterialsString;
    if (command == 44111) return kSheetGridString;
    return 0;
}

int ui2_cmd_ui_update(ProjectModel* model, const int* view_flags, int menu_item, int command, Ui2CmdUi* out)
{
    *out = Ui2CmdUi{};
    for (const MarkEntry& e : kMarks) {
        if (e.command != command) continue;
        if (view_flags) mark_text_set(out, e.string_id, (*view_flags & e.bit) != 0);
        return 1;
    }
    for (int kept : kKept)
        if (kept == command) return 1;
    switch (command) {
    case 40476:
        if (!view_flags) return 1;
        if (menu_item) {
            out->set_check = 1;
            out->check = (*view_flags & kMaterialsBit) != 0;
        } else {
            mark_text_set(out, kMaterialsString, (*view_flags & kMaterialsBit) != 0);
        }
        return 1;
    case 40543:
        out->set_check = out->check = 1;
        return 1;
    case 44111:  // the plot sheet's grid: marked while the shown sheet has a spacing
        mark_text_set(out, kSheetGridString, sheet_grid(model, plot_display_sheet_index(model)) > 0);
        return 1;
    case 41870:
    case 41871:
    case 41872:
    case 41873:
    case 41874: {
        char16_t number[128];
        text_set(out, fmt_int_grouped(model, count_of(model, command), number, 128));
        return 1;
    }
    case 41979:
        out->set_enable = 1;
        out->enable = 0;
        return 1;
    case 49512:
        // Detaching the menu bar needs a compositor's caption band, which this
        // platform never draws: the switch shows its state but cannot be changed.
        out->set_check = 1;
        out->check = opt_menubar_always_visible_get(model) != 0;
        out->set_enable = 1;
        out->enable = 0;
        return 1;
    default: return 0;
    }
}
