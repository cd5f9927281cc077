// The recent-file entries of the main menu: the File menu's "Last file" item (command
// 57616) stands for the list and is replaced by its entries, newest first, with the
// commands 57616 onwards; with an empty list it stays, greyed.
#pragma once
#include <string>

class wxMenuBar;

// The item text of entry index (0 the newest): its number as the mnemonic, a space and
// the path shortened to 30 characters ("/.../folder/name" keeps the name); "&" in the
// path is doubled so that it shows.
std::u16string menu_recent_item_text(int index, const char16_t* path);
// The path as the list shows it: whole when it has at most max characters, else the
// root, "..." and as many of the last folders and the name as fit, the name alone at
// the least.
std::u16string menu_recent_path_short(const char16_t* path, int max);
// Rewrites the recent-file items of the bar's menu that holds command 57616 from the
// recent-file list; nothing when the bar has no such menu.
void menu_recent_files_apply(wxMenuBar* bar);
// The same for the main frame's bar, after the list changed; nothing without a frame.
void menu_recent_files_refresh();
