// The main menu and the item helpers. A popup's mnemonics are chosen in item order, so
// an item keeps its letter as long as the items above it keep theirs.
#include "app/menumain.h"

#include <wx/menu.h>

#include "app/menurecent.h"
#include "core/strwc.h"
#include "platform/strtab.h"
#include "ui2/accel.h"
#include "ui2/uicmdid.h"
#include "ui2/uitext.h"

namespace {

struct PopupTitle {
    int key, string_id;
};
// The one popup whose title is keyed: the main menu's "Info".
constexpr PopupTitle kPopupTitles[] = {{33, 8306}};

struct MenuRow {
    int string_id, command;  // command 0: a separator
};

constexpr MenuRow kFile[] = {{8315, 242}, {0, 0}, {10605, 57616}, {0, 0}, {8436, 40611}, {0, 0}, {24244, 57665}};
constexpr MenuRow kMeasure[] = {{9575, 40329}, {9579, 40342}, {9577, 40327}};
constexpr MenuRow kInfo[] = {{20800, 41607}, {8354, 49671}, {8356, 40551}, {8355, 43867}, {0, 0},
                             {9600, 40000},  {25649, 50020}, {25910, 39997}, {0, 0},      {9601, 40655}};

bool used_has(const MenuMnemonics* used, char16_t c)
{
    for (int i = 0; i < used->count; ++i)
        if (used->used[i] == c) return true;
    return false;
}

void used_add(MenuMnemonics* used, char16_t c)
{
    if (used->count < 64 && !used_has(used, c)) used->used[used->count++] = c;
}

// A letter that a plain key of the accelerator list already stands for.
bool plain_accelerator(char16_t c)
{
    const char16_t up = wc_toupper(c);
    return accel_find_by_key(ACCEL_VIRTKEY, up) || accel_find_by_key(0, up) || accel_find_by_key(0, c);
}

// Inserts "&" at position at of buffer (length len) when it fits.
void insert_amp(char16_t* buffer, int size, int len, int at)
{
    if (len + 2 > size) return;
    for (int i = len; i >= at; --i) buffer[i + 1] = buffer[i];
    buffer[at] = u'&';
}

// Removes the character at position at.
void remove_at(char16_t* buffer, int at)
{
    for (int i = at; buffer[i]; ++i) buffer[i] = buffer[i + 1];
}

template <size_t N>
wxMenu* popup_build(const MenuRow (&rows)[N])
{
    auto* menu = new wxMenu;
    MenuMnemonics used{};
    char16_t text[256];
    for (const MenuRow& r : rows) {
        if (r.command == 0) {
            menu_separator_append(menu);
            continue;
        }
        if (menu_item_append_text(menu, menu_text_with_mnemonic(text, 256, &used, r.string_id), r.command, 0, 1) < 0) {
            delete menu;
            return nullptr;
        }
    }
    return menu;
}

}  // namespace

int menu_item_append_text(wxMenu* menu, const char16_t* text, int command, int checked, int enabled)
{
    const int id = ui2_wx_id(command);
    if (id < 0) return -1;
    wxMenuItem* item = checked ? menu->AppendCheckItem(id, ui2_wx_text(text)) : menu->Append(id, ui2_wx_text(text));
    if (checked) item->Check(true);
    if (!enabled) item->Enable(false);
    return 0;
}

int menu_item_append(wxMenu* menu, int string_id, int command, int checked, int enabled)
{
    return menu_item_append_text(menu, strtab_load(string_id), command, checked, enabled);
}

void menu_separator_append(wxMenu* menu)
{
    const size_t n = menu->GetMenuItemCount();
    if (n == 0 || menu->FindItemByPosition(n - 1)->IsSeparator()) return;
    menu->AppendSeparator();
}

int menu_popup_title_id(int key)
{
    for (const PopupTitle& row : kPopupTitles)
        if (row.key == key) return row.string_id;
    return 0;
}

const char16_t* menu_text_with_mnemonic(char16_t* buffer, int size, MenuMnemonics* used, int string_id)
{
    strtab_load(string_id, buffer, size);
    if (!buffer[0] || used->count >= 64) return buffer;
    int len = 0;
    while (buffer[len]) ++len;
    for (int i = 0; i < len; ++i) {
        const char16_t c = buffer[i];
        if (c == u'>' || c == u' ') continue;
        if (c == u'\\') break;
        if (c == u'&') {
            if (i + 1 >= len) break;
            if (!plain_accelerator(buffer[i + 1])) {
                used_add(used, wc_toupper(buffer[i + 1]));
                break;
            }
            // The letter is a plain key's: the marker goes, and the walk looks on from it.
            remove_at(buffer, i);
            --len;
            --i;
            continue;
        }
        const char16_t up = wc_toupper(c);
        if (used_has(used, up)) continue;
        insert_amp(buffer, size, len, i);
        used_add(used, up);
        break;
    }
    return buffer;
}

wxMenuBar* menu_main_build()
{
    auto* bar = new wxMenuBar;
    MenuMnemonics used{};
    char16_t text[256];
    const int file_title = menu_popup_title_id(0) ? menu_popup_title_id(0) : 4162;
    const struct {
        int title;
        wxMenu* menu;
    } popups[] = {{file_title, popup_build(kFile)}, {9599, popup_build(kMeasure)},
                  {menu_popup_title_id(33), popup_build(kInfo)}};
    bool failed = false;
    for (const auto& p : popups) {
        if (!p.menu) {
            failed = true;
            continue;
        }
        if (failed || !bar->Append(p.menu, ui2_wx_text(menu_text_with_mnemonic(text, 256, &used, p.title)))) {
            delete p.menu;
            failed = true;
        }
    }
    if (failed) {
        delete bar;
        return nullptr;
    }
    menu_recent_files_apply(bar);
    return bar;
}
