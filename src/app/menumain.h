// Menus built in code: item helpers, the mnemonic rule, the main menu and the group
// tree's context menu. Texts come from the string table of the UI language; items
// carry toolkit ids (ui2/uicmdid.h).
#pragma once

class wxMenu;
class wxMenuBar;
struct IntPairList;
struct ProjectModel;

// The letters already used as mnemonics in one popup (upper case, at most 64).
struct MenuMnemonics {
    int count;
    char16_t used[64];
};

// Appends an item with the text of string id (or a ready text); checked items are check
// items. 0, or -1 when the command has no toolkit id.
int menu_item_append(wxMenu* menu, int string_id, int command, int checked, int enabled);
int menu_item_append_text(wxMenu* menu, const char16_t* text, int command, int checked, int enabled);
// A separator unless the menu is empty or already ends with one.
void menu_separator_append(wxMenu* menu);

// The string id of a popup's title by menu key; 0 when the key has no row.
int menu_popup_title_id(int key);
// The text of string id with a mnemonic: a text that brings its own "&" keeps it (its
// letter then counts as used), else "&" goes before the first letter not yet used.
// Returns buffer.
const char16_t* menu_text_with_mnemonic(char16_t* buffer, int size, MenuMnemonics* used, int string_id);

// A new menu bar (the caller owns it until a frame takes it); null when it cannot be made.
wxMenuBar* menu_main_build();
// The group tree's context menu for an item set of (persistent id, kind) pairs.
void menu_tree_context(ProjectModel* model, wxMenu* menu, const IntPairList* set);
