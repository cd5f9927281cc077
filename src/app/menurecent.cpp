#include "app/menurecent.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include <algorithm>

#include "app/appopen.h"
#include "app/menumain.h"
#include "core/strwc.h"
#include "ui2/framemode.h"
#include "ui2/mainframe.h"
#include "ui2/uicmdid.h"
#include "ui2/uitext.h"

namespace {

constexpr int kFirst = 57616, kReachable = 16, kTextId = 10605;

// The mnemonics that the menu's other items already use.
MenuMnemonics used_letters(const wxMenu* menu, int except_id)
{
    MenuMnemonics used{};
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator() || item->GetId() == except_id) continue;
        const wxString label = item->GetItemLabel();
        const int at = label.Find('&');
        if (at != wxNOT_FOUND && size_t(at) + 1 < label.length() && used.count < 64)
            used.used[used.count++] = wc_toupper(char16_t(label[size_t(at) + 1].GetValue()));
    }
    return used;
}

}  // namespace

std::u16string menu_recent_path_short(const char16_t* path, int max)
{
    const std::u16string p = path ? path : u"";
    if (int(p.size()) <= max) return p;
    const size_t name_at = p.rfind(u'/');
    if (name_at == std::u16string::npos) return p;
    const std::u16string root = p[0] == u'/' ? u"/" : u"";
    // The tail grows by whole folders, from the name backwards, while it fits.
    std::u16string tail = p.substr(name_at);
    for (size_t end = name_at; end > root.size();) {
        const size_t start = p.rfind(u'/', end - 1);
        if (start == std::u16string::npos || start < root.size()) break;
        const std::u16string longer = p.substr(start, end - start) + tail;
        if (int(root.size() + 3 + longer.size()) > max) break;
        tail = longer;
        end = start;
    }
    if (int(root.size() + 3 + tail.size()) > max) return p.substr(name_at + 1);
    return root + u"..." + tail;
}

std::u16string menu_recent_item_text(int index, const char16_t* path)
{
    std::u16string number;
    for (char c : std::to_string(index + 1)) number += char16_t(c);
    // The last digit is the mnemonic, as in "&1" and "1&0".
    number.insert(number.size() - 1, u"&");
    std::u16string text = number + u" ";
    for (char16_t c : menu_recent_path_short(path, 30)) {
        if (c == u'&') text += u'&';
        text += c;
    }
    return text;
}

void menu_recent_files_apply(wxMenuBar* bar)
{
    wxMenu* menu = nullptr;
    const int first_id = ui2_wx_id(kFirst);
    wxMenuItem* first = bar && first_id >= 0 ? bar->FindItem(first_id, &menu) : nullptr;
    if (!first || !menu) return;
    for (int i = 1; i < kReachable; ++i)
        if (const int id = ui2_wx_id(kFirst + i); id >= 0 && menu->FindChildItem(id)) menu->Destroy(id);
    const int count = std::min(app_mru_count(), kReachable);
    if (count == 0) {
        MenuMnemonics used = used_letters(menu, first_id);
        char16_t text[256];
        first->SetItemLabel(ui2_wx_text(menu_text_with_mnemonic(text, 256, &used, kTextId)));
        first->Enable(false);
        return;
    }
    first->SetItemLabel(ui2_wx_text(menu_recent_item_text(0, app_mru_at(0)).c_str()));
    first->Enable(true);
    size_t position = 0;
    menu->FindChildItem(first_id, &position);
    for (int i = 1; i < count; ++i) {
        const int id = ui2_wx_id(kFirst + i);
        if (id >= 0) menu->Insert(position + size_t(i), id, ui2_wx_text(menu_recent_item_text(i, app_mru_at(i)).c_str()));
    }
}

void menu_recent_files_refresh()
{
    if (Ui2MainFrame* frame = ui2_main_frame_get()) menu_recent_files_apply(frame->GetMenuBar());
}
