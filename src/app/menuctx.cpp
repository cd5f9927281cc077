#include "app/menuctx.h"

#include <wx/menu.h>

#include "ui2/cmdarg.h"
#include "app/cmdexec.h"
#include "platform/strtab.h"
#include "ui2/uicmdid.h"
#include "ui2/uitext.h"

namespace {

struct ViewItem {
    int text, command, kind;  // kind 0: not a view kind, never checked
};

constexpr ViewItem kKindItems[] = {
    {10713, 41807, 1},  {10714, 41808, 2},  {10715, 41809, 3},  {10724, 43155, -1},
    {10725, 43156, -2}, {10726, 43157, -3}, {10716, 41810, 5},  {10335, 41811, 6},
};
constexpr ViewItem kCameraItems[] = {{8452, 40256, 0}, {316, 40258, 0}, {322, 40263, 0}};

constexpr int kViewKindIds[] = {40256, 41807, 41808, 41809, 41810, 41811, 41816, 41823,
                                41956, 41985, 43155, 43156, 43157};
constexpr int kViewDisplayIds[] = {421, 41812, 41813, 41814, 41821, 43443, 43455, 47682, 49582};

enum { kPlain = -1 };

// check: 1 or 0 for an item that shows whether it is current, kPlain for a command.
void append(wxMenu* menu, int text, int command, int check)
{
    const int id = ui2_wx_id(command);
    if (id < 0) return;
    const wxString label = ui2_wx_text(strtab_load(text));
    if (check == kPlain) {
        menu->Append(id, label);
        return;
    }
    menu->AppendCheckItem(id, label)->Check(check == 1);
}

template <size_t N>
int run_if_listed(ProjectModel* model, const int (&ids)[N], int id, ViewRef view)
{
    for (int known : ids) {
        if (known != id) continue;
        cmd_execute(model, id, cmd_arg_make_view_ref(&view));
        return 1;
    }
    return 0;
}

}  // namespace

int menu_view_context_views(ProjectModel*, wxMenu* menu, int layout, int view_kind)
{
    for (const ViewItem& it : kKindItems) append(menu, it.text, it.command, it.kind == view_kind ? 1 : 0);
    if (layout == 2)
        append(menu, 13961, 41956, 1);
    else
        append(menu, 13961, 41816, 0);
    append(menu, 13993, 41823, 0);
    int count = 10;
    if (view_kind == 5) {
        menu->AppendSeparator();
        append(menu, 21091, 41985, kPlain);
        count += 2;
    } else if (view_kind == 6) {
        menu->AppendSeparator();
        for (const ViewItem& it : kCameraItems) append(menu, it.text, it.command, kPlain);
        count += 4;
    }
    return count;
}

int menu_view_context_run_view_kind(ProjectModel* model, int id, ViewRef view)
{
    return run_if_listed(model, kViewKindIds, id, view);
}

int menu_view_context_run_view_display(ProjectModel* model, int id, ViewRef view)
{
    return run_if_listed(model, kViewDisplayIds, id, view);
}
