// The auto-search combo box: a drop-down with an edit field whose list narrows, while
// the user types, to the items that hold the typed text anywhere, ignoring case. It keeps
// its own full copy of the items, in step with every add, insert, delete and reset the
// program makes, also while a filter is active.
#pragma once
#include <vector>
#include <wx/combobox.h>

#include "core/liststr.h"

class CComboBoxAutoSearch : public wxComboBox {
public:
    explicit CComboBoxAutoSearch(wxWindow* parent, const wxString& text = wxString());
    ~CComboBoxAutoSearch() override;

    // The full list: 1-based, every item whatever the filter shows.
    const StringList& FullList() const { return full_; }
    // Refills the control with the items holding text (all of them for an empty text),
    // keeping the edit text, its selection and an open list.
    void autosearch_filter(const wxString& text);

protected:
    // Every item call of the toolkit's combo ends here: mirrored into the full list.
    int DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** client_data,
                      wxClientDataType type) override;
    void DoDeleteOneItem(unsigned int pos) override;
    void DoClear() override;

private:
    void autosearch_capture();
    void OnText(wxCommandEvent& event);
    void OnDropDown(wxCommandEvent& event);

    StringList full_{};
    // The full-list place (1-based) of each item the control shows, so that an insert
    // or delete under a filter lands at the right place of the full list.
    std::vector<int> shown_;
    bool captured_ = false;
    bool filtering_ = false;
    bool dropped_ = false;
};
