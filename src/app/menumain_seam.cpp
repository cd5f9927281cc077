// Least main menu until the menus land: the commands the frame and its tool bar carry.
#include "app/menumain.h"

#include <wx/menu.h>

wxMenuBar* menu_main_build()
{
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    file->Append(242, "&Open...");
    file->AppendSeparator();
    file->Append(57665, "E&xit");
    auto* view = new wxMenu;
    view->Append(47266, "&Model view");
    view->Append(47265, "&Plot view");
    view->AppendCheckItem(43468, "Project &tree");
    auto* help = new wxMenu;
    help->Append(40000, "&About...");
    bar->Append(file, "&File");
    bar->Append(view, "&View");
    bar->Append(help, "&Help");
    return bar;
}
