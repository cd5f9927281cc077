// Least main menu until the menus land: the commands the frame and its tool bar carry.
// Items carry toolkit ids (ui2/uicmdid.h).
#include "app/menumain.h"

#include <wx/menu.h>

#include "ui2/uicmdid.h"

wxMenuBar* menu_main_build()
{
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    file->Append(ui2_wx_id(242), "&Open...");
    file->AppendSeparator();
    file->Append(ui2_wx_id(57665), "E&xit");
    auto* view = new wxMenu;
    view->Append(ui2_wx_id(47266), "&Model view");
    view->Append(ui2_wx_id(47265), "&Plot view");
    view->AppendCheckItem(ui2_wx_id(43468), "Project &tree");
    auto* help = new wxMenu;
    help->Append(ui2_wx_id(40000), "&About...");
    bar->Append(file, "&File");
    bar->Append(view, "&View");
    bar->Append(help, "&Help");
    return bar;
}
