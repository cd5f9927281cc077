// Key names and accelerator texts: what menus and tooltips show for a command's key,
// such as "Ctrl+Shift+X" ("Strg+Umschalt+X" in German). The modifiers are named in the
// UI language, the keys by the toolkit; keys it has no name for take a fixed English one.
#pragma once
#include <cstdint>

struct AccelEntry;
class wxMenu;

// Appends the entry's key text to the text in buffer (size units in all): the names of
// Ctrl, Alt and Shift as set, in that order, each followed by "+", then the key's name.
// 0; -2 for an entry without flags; -3 when a modifier has no name; -8003 for null
// arguments. A key without a name adds nothing for itself and still gives 0.
int accel_key_text_append(const AccelEntry* entry, int size, char16_t* buffer);
// Appends the name of one virtual key: 0, or -1 when it has none.
int accel_vk_name_append(uint16_t vk, int size, char16_t* buffer);

// A menu item's label with the key text behind a tab: the label is cut at its first
// tab, then "\t" and the key text of command_entry are appended, its modifiers under
// the names the toolkit reads there ("Ctrl", "Alt", "Shift"); a null entry leaves the
// label as it was. Into size units.
void accel_menu_label(const char16_t* label, const AccelEntry* command_entry, int size, char16_t* out);
// Rewrites the labels of the menu and its submenus so; separators are skipped.
void accel_menu_texts_set(wxMenu* menu);
// The names the toolkit's menus show for the modifiers of their keys: those of the UI
// language from now on, in the menus made after the call.
void accel_menu_key_names_set();
