/*
 * Lets the user pick a UI language by its native name and turns the chosen row back into a
 * language id and a command. The list of display names is the key throughout: a row's position
 * finds the display name, and the lookups go by that name. Both ways out free the list, after the
 * last lookup.
 */
#include "ui2/dlglang.h"

#include <wx/app.h>
#include <wx/choicdlg.h>

#include "platform/language.h"
#include "core/enc.h"
#include "core/liststr.h"
#include "core/str.h"
#include "platform/strtab.h"
#include "ui2/dlgplace.h"
#include "ui2/mainframe.h"
#include "ui2/uitext.h"

namespace {

DlgChoiceAnswer answer_hook = nullptr;


// The chosen 1-based position, or 0.
int ask(const char16_t* const* names, int count, int selected)
{
    if (answer_hook) return answer_hook(names, count, selected);
    if (!wxTheApp) return 0;
    wxArrayString choices;
    for (int i = 0; i < count; ++i) choices.Add(ui2_wx_text(names[i]));
    wxSingleChoiceDialog dialog(ui2_dialog_owner(), ui2_wx_text(strtab_load(23563)), ui2_wx_text(strtab_load(23563)),
                                choices);
    if (ui2_compact_dialogs_get()) {
        // The controls already exist with their sizes, so a smaller font needs a new fit.
        ui2_dialog_font_apply(&dialog);
        dialog.Fit();
    }
    ui2_dialog_present(&dialog);
    dialog.SetSelection(selected - 1);
    return dialog.ShowModal() == wxID_OK ? dialog.GetSelection() + 1 : 0;
}

}  // namespace

void dlg_language_answer_set(DlgChoiceAnswer answer) { answer_hook = answer; }

int dlg_language_choose(ProjectModel*, int current_id, int* language_id, int* command)
{
    *language_id = current_id;
    *command = 0;
    // The display names key the rows; the choice shows each row's native name.
    FixedStringList list{};
    const int count = lang_display_names_list(&list);
    if (count <= 1) {
        list_int_free(&list);
        return 0;
    }
    const char16_t* names[27];
    // Rows past the 27th are not offered, as names has no room for them.
    const int shown = count < 27 ? count : 27;
    // List items count from 1: names[0] comes from items[1], so the 1-based answer indexes items
    // directly.
    for (int i = 0; i < shown; ++i) names[i] = lang_name_get(lang_id_by_display_name(list.items[i + 1]), 1);
    const int chosen = ask(names, shown, lang_list_index(current_id, &list));
    int result = -1;
    if (chosen >= 1 && chosen <= shown) {
        *language_id = lang_id_by_display_name(list.items[chosen]);
        *command = lang_command_by_display_name(list.items[chosen]);
        result = 0;
    }
    list_int_free(&list);
    return result;
}
