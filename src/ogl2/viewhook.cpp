/*
 * Forwards the view window's calls to two replaceable tables of function pointers. Both start as
 * empty tables, and installing null goes back to the empty one, so the table pointers are never
 * null and each call tests just its member. The pointer is stored, not a copy, so a table must
 * live as long as it is installed. Setting returns the table that was in place, which lets a
 * caller put it back.
 */
#include "ogl2/viewhook.h"

namespace {

const Ogl2ViewHooks no_view_hooks = {};
const Ogl2ViewMenuHooks no_menu_hooks = {};
const Ogl2ViewHooks* view = &no_view_hooks;
const Ogl2ViewMenuHooks* menu = &no_menu_hooks;

}  // namespace

const Ogl2ViewHooks* ogl2_view_hooks_set(const Ogl2ViewHooks* hooks)
{
    const Ogl2ViewHooks* old = view;
    view = hooks ? hooks : &no_view_hooks;
    return old;
}

const Ogl2ViewMenuHooks* ogl2_view_menu_hooks_set(const Ogl2ViewMenuHooks* hooks)
{
    const Ogl2ViewMenuHooks* old = menu;
    menu = hooks ? hooks : &no_menu_hooks;
    return old;
}

int ogl2_view_hook_drag(ViewRef target, int button, int modifiers, double u, double v)
{
    return view->drag ? view->drag(target, button, modifiers, u, v) : 0;
}

void ogl2_view_hook_wheel(ViewRef target, double u, double v, double steps)
{
    if (view->wheel) view->wheel(target, u, v, steps);
}

void ogl2_view_hook_window_created(Ogl2ProjDisplay* window)
{
    if (view->window_created) view->window_created(window);
}

int ogl2_view_hook_history_command(Ogl2ProjDisplay* window, int id)
{
    // The fallback is -1, not 0, because only an answer below 0 says that the window had no
    // history for the command.
    return view->history_command ? view->history_command(window, id) : -1;
}

int ogl2_view_hook_marks_shown() { return view->marks_shown ? view->marks_shown() : 0; }

int ogl2_view_hook_double_click(ProjectModel* model, ViewRef target)
{
    return menu->double_click ? menu->double_click(model, target) : 0;
}

bool ogl2_view_hook_menu_fill(ProjectModel* model, wxMenu* m, const Ogl2MenuPlace* place)
{
    return menu->menu_fill ? menu->menu_fill(model, m, place) : false;
}

void ogl2_view_hook_menu_run(ProjectModel* model, ViewRef target, int wx_id)
{
    if (menu->menu_run) menu->menu_run(model, target, wx_id);
}

void ogl2_view_hook_left_press(wxWindow* window)
{
    if (menu->left_press) menu->left_press(window);
}

void ogl2_view_hook_focus_in(wxWindow* window)
{
    if (menu->focus_in) menu->focus_in(window);
}
