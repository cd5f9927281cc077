/*
 * Narrows the drop-down list to the items holding the typed text, while full_ keeps every item.
 * The program's item calls reach the three Do... overrides, which mirror them into full_; shown_
 * maps each visible item to its place there and must stay in step with both. autosearch_filter
 * rebuilds the visible list from full_ with filtering_ set, so that its own deletes and appends
 * are not mirrored.
 */
#include "ui2/autosearch.h"

#include <string>

#include "core/str.h"
#include "ui2/comboecho.h"
#include "ui2/uitext.h"

namespace {

std::u16string wide(const wxString& text)
{
    std::u16string out;
    for (wxUniChar c : text) {
        const wxUint32 u = c.GetValue();
        if (u < 0x10000) {
            out.push_back(char16_t(u));
        } else {
            // U+1F600 less 0x10000 is 0xF600: the upper bits 0x3D give 0xD83D, the lower ten bits
            // 0x200 give 0xDE00.
            out.push_back(char16_t(0xD800 + ((u - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((u - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

}  // namespace

CComboBoxAutoSearch::CComboBoxAutoSearch(wxWindow* parent, const wxString& text)
    : wxComboBox(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN)
{
    // The control has no items yet, so the copy starts empty and later calls of this return at
    // once.
    autosearch_capture();
    Bind(wxEVT_TEXT, &CComboBoxAutoSearch::OnText, this);
    Bind(wxEVT_COMBOBOX_DROPDOWN, &CComboBoxAutoSearch::OnDropDown, this);
    Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& event) {
        dropped_ = false;
        event.Skip();
    });
}

CComboBoxAutoSearch::~CComboBoxAutoSearch() { list_strings_free(&full_); }

void CComboBoxAutoSearch::autosearch_capture()
{
    if (captured_) return;
    list_strings_free(&full_);
    shown_.clear();
    for (unsigned i = 0; i < GetCount(); ++i) {
        list_strings_append(wide(GetString(i)).c_str(), &full_);
        shown_.push_back(int(i) + 1);
    }
    captured_ = true;
}

// With A, B, C, D in full_ and only B and D visible, shown_ is {2, 4}; inserting X at 1 takes
// place 4, ahead of D, and shown_ becomes {2, 4, 5}.
int CComboBoxAutoSearch::DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** client_data,
                                       wxClientDataType type)
{
    const int last = wxComboBox::DoInsertItems(items, pos, client_data, type);
    if (!captured_ || filtering_ || last < 0) return last;
    for (unsigned k = 0; k < items.GetCount(); ++k) {
        const unsigned shown_at = pos + k;
        // Before the full-list place of the item now below it, else after the last item.
        const int place = shown_at < shown_.size() ? shown_[shown_at] : full_.count + 1;
        if (list_strings_insert_at(wide(items[k]).c_str(), place, &full_) <= 0) continue;
        for (int& p : shown_)
            if (p >= place) ++p;
        shown_.insert(shown_.begin() + shown_at, place);
    }
    return last;
}

void CComboBoxAutoSearch::DoDeleteOneItem(unsigned int pos)
{
    wxComboBox::DoDeleteOneItem(pos);
    if (!captured_ || filtering_ || pos >= shown_.size()) return;
    const int place = shown_[pos];
    list_strings_remove_at(place, &full_);
    shown_.erase(shown_.begin() + pos);
    for (int& p : shown_)
        if (p > place) --p;
}

// Empties full_ as well, including the items a filter hides.
void CComboBoxAutoSearch::DoClear()
{
    wxComboBox::DoClear();
    if (!captured_ || filtering_) return;
    list_strings_free(&full_);
    shown_.clear();
}

void CComboBoxAutoSearch::autosearch_filter(const wxString& text)
{
    filtering_ = true;
    long from = 0, to = 0;
    GetSelection(&from, &to);
    const wxString value = GetValue();
    const bool was_dropped = dropped_;
    const std::u16string needle = wide(text);
    Freeze();
    // Clear() would empty the edit text too; deleting from the end keeps the remaining indexes
    // valid.
    for (int i = int(GetCount()) - 1; i >= 0; --i) Delete(unsigned(i));
    shown_.clear();
    for (int i = 1; i <= full_.count; ++i) {
        const char16_t* item = full_.items[i] ? full_.items[i] : u"";
        if (!needle.empty() && !str_find_simple(item, needle.c_str(), 1)) continue;
        Append(ui2_wx_text(item));
        shown_.push_back(i);
    }
    Thaw();
    // ChangeValue sends no text event, so restoring the text starts no new filter.
    if (GetValue() != value) ChangeValue(value);
    SetSelection(from, to);
    if (!needle.empty() && was_dropped) Popup();
    filtering_ = false;
}

void CComboBoxAutoSearch::OnText(wxCommandEvent& event)
{
    event.Skip();
    // A pick from the list is not an edit of the text: the list stays as it is.
    if (filtering_ || ui2_combo_text_is_pick(this, GetValue())) return;
    autosearch_capture();
    autosearch_filter(GetValue());
}

void CComboBoxAutoSearch::OnDropDown(wxCommandEvent& event)
{
    event.Skip();
    dropped_ = true;
    autosearch_capture();
    // With an empty field, opening the list brings back every item a former filter hid.
    if (GetValue().empty()) autosearch_filter(wxString());
}
