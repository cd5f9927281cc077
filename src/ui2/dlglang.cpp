#include "ui2/dlglang.h"

#include <wx/app.h>
#include <wx/choicdlg.h>

#include "platform/language.h"
#include "core/enc.h"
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
    const LangRow* rows[27];
    const int count = lang_enabled_rows(rows, 27);
    if (count <= 1) return 0;
    const char16_t* names[27];
    for (int i = 0; i < count; ++i) names[i] = rows[i]->native_name;
    const int chosen = ask(names, count, lang_list_index(current_id));
    if (chosen < 1 || chosen > count) return -1;
    // Mapped back by the row itself: the names shown are native names, not display names.
    *language_id = rows[chosen - 1]->id;
    *command = rows[chosen - 1]->command;
    return 0;
}
