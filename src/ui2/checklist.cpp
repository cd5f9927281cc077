#include "ui2/checklist.h"

#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "album/albumsheet.h"
#include "core/list.h"
#include "core/memheap.h"
#include "plotgl/plotview.h"
#include "ui2/uitext.h"

wxDEFINE_EVENT(UI2_EVT_CHECKLIST, wxCommandEvent);

namespace {

constexpr int kFocusBorder = 1;

int toggled(int state) { return state != 0 ? 0 : 1; }

}  // namespace

COmCheckListBox::COmCheckListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxVListBox(parent, id, pos, size, wxLB_MULTIPLE)
{
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    item_height_ = dc.GetTextExtent("M").y + 2 * kFocusBorder;
    Bind(wxEVT_MOTION, &COmCheckListBox::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
        hot_row_ = -1;
        captured_row_ = -1;  // a release outside the list is never seen: the press is forgotten
        RefreshAll();
        e.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, &COmCheckListBox::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &COmCheckListBox::OnLeftUp, this);
    Bind(wxEVT_KEY_DOWN, &COmCheckListBox::OnKeyDown, this);
}

int COmCheckListBox::Append(const wxString& text, intptr_t item_data)
{
    texts_.push_back(text);
    data_.push_back(item_data);
    SetItemCount(texts_.size());
    return int(texts_.size()) - 1;
}

void COmCheckListBox::Clear()
{
    texts_.clear();
    data_.clear();
    wxVListBox::Clear();
}

intptr_t COmCheckListBox::GetItemData(int row) const
{
    return row >= 0 && size_t(row) < data_.size() ? data_[size_t(row)] : 0;
}

int COmCheckListBox::GetItemCheck(int row)
{
    CheckListNotify notify{2, row, GetItemData(row), -1};
    wxCommandEvent event(UI2_EVT_CHECKLIST, GetId());
    event.SetEventObject(this);
    event.SetClientData(&notify);
    ProcessWindowEvent(event);
    return notify.state;
}

int COmCheckListBox::SetItemCheck(int row, int state)
{
    CheckListNotify notify{1, row, GetItemData(row), state};
    wxCommandEvent event(UI2_EVT_CHECKLIST, GetId());
    event.SetEventObject(this);
    event.SetClientData(&notify);
    return ProcessWindowEvent(event) ? 1 : 0;
}

void COmCheckListBox::ChangeItemCheck(int row, int state)
{
    if (state > 2 || state == GetItemCheck(row)) return;
    SetItemCheck(row, state);
    RefreshRow(size_t(row));
}

void COmCheckListBox::SetAllChecks(int state)
{
    if (state > 2) return;
    for (size_t row = 0; row < GetItemCount(); ++row) ChangeItemCheck(int(row), state);
}

bool COmCheckListBox::IsOverCheckBox(int row, const wxPoint& client) const
{
    if (row < 0 || size_t(row) >= GetItemCount()) return false;
    const wxRect r = GetItemRect(size_t(row));
    return client.y >= r.y && client.y < r.GetBottom() + 1 && client.x >= r.x && client.x < r.x + r.height;
}

void COmCheckListBox::ToggleWithSelection(int row, bool always)
{
    const int state = toggled(GetItemCheck(row));
    ChangeItemCheck(row, state);
    if (!always && !IsSelected(size_t(row))) return;
    unsigned long cookie = 0;
    for (int other = GetFirstSelected(cookie); other != wxNOT_FOUND; other = GetNextSelected(cookie))
        if (other != row) ChangeItemCheck(other, state);
}

void COmCheckListBox::OnMotion(wxMouseEvent& event)
{
    const int row = VirtualHitTest(event.GetY());
    if (row == wxNOT_FOUND || size_t(row) >= GetItemCount()) return;
    // Only the box under the mouse is hot, not the rest of its row.
    const int hot = IsOverCheckBox(row, event.GetPosition()) ? row : -1;
    if (hot != hot_row_) {
        if (hot_row_ >= 0 && size_t(hot_row_) < GetItemCount()) RefreshRow(size_t(hot_row_));
        hot_row_ = hot;
    }
    RefreshRow(size_t(row));
    event.Skip();
}

void COmCheckListBox::OnLeftDown(wxMouseEvent& event)
{
    const int row = VirtualHitTest(event.GetY());
    if (row == wxNOT_FOUND || !IsOverCheckBox(row, event.GetPosition())) return event.Skip();
    // The box takes the press; the selection stays as it is. No mouse capture: the toolkit's
    // capture stack is process-wide, and a grab the server refuses leaves it out of step.
    captured_row_ = row;
}

void COmCheckListBox::OnLeftUp(wxMouseEvent& event)
{
    if (captured_row_ < 0) return event.Skip();
    const int row = captured_row_;
    captured_row_ = -1;
    if (IsOverCheckBox(row, event.GetPosition())) ToggleWithSelection(row, false);
}

int COmCheckListBox::CaretRow() const
{
    for (size_t row = GetVisibleRowsBegin(); row < GetVisibleRowsEnd() && row < GetItemCount(); ++row)
        if (IsCurrent(row)) return int(row);
    for (size_t row = 0; row < GetItemCount(); ++row)
        if (IsCurrent(row)) return int(row);
    return wxNOT_FOUND;
}

void COmCheckListBox::OnKeyDown(wxKeyEvent& event)
{
    const int caret = CaretRow();
    if (event.GetKeyCode() != WXK_SPACE || caret == wxNOT_FOUND) return event.Skip();
    // Space carries the selected rows along even from a caret row outside the selection.
    ToggleWithSelection(caret, true);
}

wxCoord COmCheckListBox::OnMeasureItem(size_t) const { return item_height_; }

void COmCheckListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    auto* self = const_cast<COmCheckListBox*>(this);
    const int state = self->GetItemCheck(int(n));
    // States 1 and 2 (indeterminate) show the checked box; -1 (nobody answered) does not.
    int flags = state > 0 ? int(wxCONTROL_CHECKED) : 0;
    if (int(n) == hot_row_) flags |= wxCONTROL_CURRENT;
    if (!IsEnabled()) flags |= wxCONTROL_DISABLED;
    const wxSize box = wxRendererNative::Get().GetCheckBoxSize(self);
    const wxRect box_rect(rect.x + kFocusBorder, rect.y + (rect.height - box.y + 1) / 2, box.x, box.y);
    wxRendererNative::Get().DrawCheckBox(self, dc, box_rect, flags);
    const int text_x = box_rect.GetRight() + 1 + kFocusBorder + ConvertDialogToPixels(wxSize(2, 0)).x;
    dc.SetTextForeground(!IsEnabled()    ? wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)
                         : IsSelected(n) ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                         : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    const wxString text = n < texts_.size() ? texts_[n] : wxString();
    dc.DrawLabel(text, wxRect(text_x + kFocusBorder, rect.y, rect.GetRight() - text_x, rect.height),
                 wxALIGN_LEFT | wxALIGN_CENTRE_VERTICAL);
}

COmCheckListBoxBlatt::COmCheckListBoxBlatt(ProjectModel* model, wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                           const wxSize& size)
    : COmCheckListBox(parent, id, pos, size), model_(model)
{
    const int count = model ? sheet_count(model) : 0;
    checks_ = count > 0 ? static_cast<int*>(mem_heap_calloc(size_t(count) + 1, sizeof(int))) : nullptr;
    if (!checks_) return;
    sheet_count_ = count;
    for (int sheet = 1; sheet <= count; ++sheet) {
        char16_t name[256];
        sheet_name_copy(model, sheet, name, 256);
        Append(ui2_wx_text(name), sheet);
    }
    const int current = sheet_current_index(model);
    if (current >= 1 && current <= count) {
        checks_[current] = 1;
        checked_count_ = 1;
        SetSelection(current - 1);
    }
    Bind(wxEVT_LISTBOX, &COmCheckListBoxBlatt::OnSelected, this);
}

COmCheckListBoxBlatt::~COmCheckListBoxBlatt() { mem_heap_free(checks_); }

int COmCheckListBoxBlatt::SheetOf(int row) const
{
    const intptr_t sheet = GetItemData(row);
    return sheet >= 1 && sheet <= sheet_count_ ? int(sheet) : 0;
}

int COmCheckListBoxBlatt::GetItemCheck(int row)
{
    const int sheet = SheetOf(row);
    return sheet ? checks_[sheet] : 0;
}

int COmCheckListBoxBlatt::SetItemCheck(int row, int state)
{
    if (const int sheet = SheetOf(row)) {
        const int now = state != 0 ? 1 : 0;
        checked_count_ += now - checks_[sheet];
        checks_[sheet] = now;
    }
    return COmCheckListBox::SetItemCheck(row, state);
}

int COmCheckListBoxBlatt::GetCheckSummary() const
{
    if (checked_count_ == sheet_count_) return 2;
    return checked_count_ > 0 ? 1 : 0;
}

int COmCheckListBoxBlatt::CollectCheckedSheets(IntList* list) const
{
    int r = 0;
    for (int sheet = 1; sheet <= sheet_count_; ++sheet) {
        if (!checks_[sheet]) continue;
        r = list_int_append(sheet, list);
        if (r < 0) return r;
    }
    return r;
}

void COmCheckListBoxBlatt::OnSelected(wxCommandEvent& event)
{
    event.Skip();
    const int sheet = SheetOf(event.GetSelection());
    if (sheet && sheet != sheet_current_index(model_)) plot_show_sheet(model_, sheet);
}
