// A combo box's entry also changes when a row is picked from its list: the toolkit
// writes the row's text into it. Only a change to a text other than the selected
// row's is an edit of the text.
#pragma once
#include <wx/ctrlsub.h>
#include <wx/string.h>

inline bool ui2_combo_text_is_pick(const wxItemContainerImmutable* items, const wxString& text)
{
    const int sel = items ? items->GetSelection() : wxNOT_FOUND;
    return sel != wxNOT_FOUND && items->GetString(unsigned(sel)) == text;
}
