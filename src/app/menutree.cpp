// The group tree's context menu: what it offers follows the kinds in the item set.
#include "app/menumain.h"

#include <wx/menu.h>

#include "app/elemcmd.h"
#include "core/listpair.h"
#include "model/model.h"
#include "model/options.h"
#include "model/partvis.h"

namespace {

// The attributes command of a single item by its kind.
int attributes_command(int kind)
{
    switch (kind) {
    case 4: return 47102;
    case 6: return 49166;
    case 17: return 49540;
    default: return 0;
    }
}

}  // namespace

void menu_tree_context(ProjectModel* model, wxMenu* menu, const IntPairList* set)
{
    const int k = item_set_kinds(set);
    if (k == ITEMS_PROJECT) {
        menu_item_append(menu, 8200, 43110, 0, 1);
        menu_separator_append(menu);
    }
    if (set->count == 1 && k != 0 && attributes_command(set->second[1]))
        menu_item_append(menu, 8354, attributes_command(set->second[1]), 0, 1);
    else
        menu_item_append(menu, 20800, 41607, 0, 1);
    if (!(k & (ITEMS_OBJECTS | ITEMS_PROJECT)) && model_part_count(model) > 0) {
        const bool one_part = set->count == 1 && k == ITEMS_PARTS;
        menu_separator_append(menu);
        menu_item_append(menu, one_part ? 22709 : 22725, 45040, 0, 1);
        menu_item_append(menu, one_part ? 22710 : 22726, 45041, 0, 1);
        menu_item_append(menu, 22751, 45068, 0, 1);
    }
    if (model_any_part_hidden(model)) menu_item_append(menu, 22711, 45039, 0, 1);
    menu_separator_append(menu);
    menu_item_append(menu, opt_tree_show_machining_get(model) ? 22730 : 22729, 45043, 0, 1);
}
