/*
 * Lets the user order a list of items by buttons, keys, dragging or picks in the 3-D view, and
 * rename them in place. sort_dialog_run runs a CCommonSort on the caller's items. Moves do not
 * shift the items array: sort_move_order exchanges the items' order values, data_ tells which item
 * each list position shows, and the list box repeats that as text, so these three must change
 * together. current_ is the position the actions work on. Callbacks tell the caller of changes
 * while the dialog is still open.
 */
#include "app/sortdlg.h"

#include "core/memheap.h"
#include "core/str.h"
#include "platform/strtab.h"
#include "ui2/basedlg.h"
#include "ui2/insession.h"
#include "ui2/semimodal.h"
#include "ui2/uicmdid.h"
#include "ui2/uitext.h"

#include <wx/wx.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

bool valid_index(int index, int count) { return index >= 0 && index < count; }

enum {
    ID_SORT_LIST = 49743,
    ID_SORT_UP = 49744,
    ID_SORT_DOWN = 49745,
    ID_SORT_LABEL = 49746,
    ID_SORT_EDIT_BUTTON = 49690,
    ID_SORT_EDIT = 49691,
};

// The list box with a drag of our own: a press picks the entry, moving past the drag
// threshold starts the drag, and every entry the cursor reaches takes the dragged one.
// Semi-modal, so that the 3-D view can be picked in while it runs.
class CCommonSort : public Ui2SemiModalDialog {
public:
    // Stores only; the window and its controls come in CreateFromTemplate. items belongs to the
    // caller, is changed in place and must outlive the dialog. order must not be null, as it is
    // called untested; rename, select and pick may be.
    CCommonSort(wxWindow* parent, ProjectModel* model, int label_id, int count, SortItem* items, int initial,
               SortOrderFn order, SortRenameFn rename, SortSelectFn select, SortPickFn pick, void* user)
        : Ui2SemiModalDialog(49742, parent), model_(model), label_id_(label_id), count_(count), items_(items),
          initial_(initial), order_(order), rename_(rename), select_(select), pick_(pick), user_(user)
    {
    }

    wxString GetPlacementKey() const override { return "IDD_COMMON_SORT"; }

    // OK and Cancel end the dialog directly: the session is the dialog's own.
    void OnOK() override { EndModalLoop(1); }
    // Neither ending rolls anything back: orders and texts were changed in items while the user
    // worked, and the result tells the caller which way the dialog ended.
    void OnCancel() override { EndModalLoop(2); }

protected:
    bool CreateFromTemplate() override
    {
        if (!wxDialog::Create(parent_, wxID_ANY, ui2_wx_text(strtab_load(25420)))) return false;
        build(label_id_);
        MouseButtonsEnd(false);
        OnInitDialog();
        return true;
    }

    void OnInitDialog() override
    {
        for (int i = 0; i < count_; ++i) {
            list_->Append(ui2_wx_text(items_[i].text));
            data_.push_back(i);
        }
        // An initial of 9 with 4 items selects position 3, a negative one position 0. The empty
        // list is tested first because std::clamp is undefined for an upper bound below the lower.
        current_ = count_ > 0 ? std::clamp(initial_, 0, count_ - 1) : -1;
        if (current_ >= 0) list_->SetSelection(current_);
        report(current_, current_);
        buttons_update();
    }

    void OnBeforeModalLoop() override
    {
        if (pick_) input_wants_ok_set(1);
    }

    // A left click in the 3-D view that picks one of the items.
    int FilterSessionEvent(InputEvent* event) override
    {
        if (!pick_ || event->kind != 128) return 0;
        const int key = pick_(model_, event, user_);
        if (key <= 0) return 0;
        if (event->modifiers & 1) sort_pick_move_here(key);
        else pick_select(key);
        return 1;
    }

private:
    void build(int label_id)
    {
        list_ = new wxListBox(this, ui2_wx_id(ID_SORT_LIST), wxDefaultPosition, FromDIP(wxSize(160, 220)));
        up_ = new wxButton(this, ui2_wx_id(ID_SORT_UP), wxString::FromUTF8("\u25b2"), wxDefaultPosition,
                           wxDefaultSize, wxBU_EXACTFIT);
        down_ = new wxButton(this, ui2_wx_id(ID_SORT_DOWN), wxString::FromUTF8("\u25bc"), wxDefaultPosition,
                             wxDefaultSize, wxBU_EXACTFIT);
        auto* side = new wxBoxSizer(wxVERTICAL);
        side->Add(up_);
        side->Add(down_, 0, wxTOP, FromDIP(2));
        if (rename_) {
            auto* pen = new wxButton(this, ui2_wx_id(ID_SORT_EDIT_BUTTON), wxString::FromUTF8("\u270e"),
                                     wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
            side->Add(pen, 0, wxTOP, FromDIP(8));
            pen->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { sort_edit_begin(); });
            // Over the list, not in it: a native list box holds no child windows.
            edit_ = new wxTextCtrl(this, ui2_wx_id(ID_SORT_EDIT), wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxTE_PROCESS_ENTER | wxBORDER_SIMPLE);
            edit_->Hide();
            edit_->Bind(wxEVT_TEXT, &CCommonSort::on_edit_text, this);
            edit_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { edit_end(); });
            edit_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
                e.Skip();
                // Hiding the field inside its own focus event would start another focus change, so
                // it is put off until this one is done.
                CallAfter([this] { edit_end(); });
            });
        }
        auto* top = new wxBoxSizer(wxHORIZONTAL);
        top->Add(list_, 1, wxEXPAND | wxRIGHT, FromDIP(6));
        top->Add(side);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(new wxButton(this, wxID_OK, ui2_wx_text(strtab_load(24035))));
        buttons->Add(new wxButton(this, wxID_CANCEL, ui2_wx_text(strtab_load(24036))), 0, wxLEFT, FromDIP(6));
        auto* all = new wxBoxSizer(wxVERTICAL);
        all->Add(top, 1, wxEXPAND | wxALL, FromDIP(8));
        if (label_id != 0)
            all->Add(new wxStaticText(this, ui2_wx_id(ID_SORT_LABEL), ui2_wx_text(strtab_load(label_id))), 0,
                     wxLEFT | wxRIGHT, FromDIP(8));
        all->Add(buttons, 0, wxALIGN_CENTER | wxALL, FromDIP(8));
        SetSizerAndFit(all);
        up_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { step(-1); });
        down_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { step(1); });
        list_->Bind(wxEVT_LISTBOX, &CCommonSort::on_select, this);
        list_->Bind(wxEVT_LEFT_DOWN, &CCommonSort::on_press, this);
        list_->Bind(wxEVT_MOTION, &CCommonSort::on_motion, this);
        list_->Bind(wxEVT_LEFT_UP, &CCommonSort::on_release, this);
        list_->Bind(wxEVT_KEY_DOWN, &CCommonSort::on_key, this);
        Bind(wxEVT_CHAR_HOOK, &CCommonSort::on_char_hook, this);
    }

    // Both values are list positions, not item indices. SetSelection sends no event, so a
    // selection made in code has to be reported by a call to this.
    void report(int now, int previous)
    {
        if (select_) select_(model_, now, previous, user_);
    }

    // The first list position other than current whose item carries key; -1 if none.
    int position_of_key(int key) const
    {
        // Skipping the current position lets repeated picks alternate between two entries that
        // share a key: with 1 and 3 alike and 1 current, a pick finds 3 and the next one 1.
        for (int pos = 0; pos < count_; ++pos)
            if (pos != current_ && valid_index(data_[size_t(pos)], count_) && items_[data_[size_t(pos)]].key == key)
                return pos;
        return -1;
    }

    void pick_select(int key)
    {
        const int pos = position_of_key(key);
        if (pos < 0) return;
        report(pos, current_);
        current_ = pos;
        list_->SetSelection(current_);
        buttons_update();
    }

    // Ctrl-picks put the picked entries one after another at the current position.
    void sort_pick_move_here(int key)
    {
        const int pos = current_ >= 0 ? position_of_key(key) : -1;
        if (pos >= 0) {
            // Must run before data_ changes, as it walks the old arrangement. With A B C D,
            // position 0 current and C picked, the list becomes C A B D; position 1 is then
            // current, so picking D next gives C D A B.
            sort_move_order(items_, count_, data_.data(), current_, pos);
            order_(model_, count_, items_, user_);
            report(pos, current_);
            const wxString text = list_->GetString(unsigned(pos));
            const int item = data_[size_t(pos)];
            list_->Delete(unsigned(pos));
            data_.erase(data_.begin() + pos);
            list_->Insert(text, unsigned(current_));
            data_.insert(data_.begin() + current_, item);
        }
        // Also reached when no other entry has the key, so a Ctrl-pick of the current entry keeps
        // it in place and goes on to the next position. At the last position current_ stays.
        if (current_ >= 0 && current_ < count_ - 1) {
            report(current_ + 1, current_);
            ++current_;
        }
        if (current_ >= 0) list_->SetSelection(current_);
        buttons_update();
    }

    void buttons_update()
    {
        up_->Enable(current_ > 0);
        down_->Enable(current_ >= 0 && current_ < count_ - 1);
    }

    // The entry at current moves to target one position at a time; each position
    // passed is reported to the caller.
    void move_to(int target)
    {
        // target must be a valid position, as the loop ends only on reaching it. Each step
        // exchanges two neighbours: from 1 to 3, order_ is called twice, once at 2 and once at 3.
        while (current_ >= 0 && target != current_) {
            const int next = current_ + (target > current_ ? 1 : -1);
            sort_move_order(items_, count_, data_.data(), next, current_);
            order_(model_, count_, items_, user_);
            const wxString text = list_->GetString(unsigned(current_));
            list_->Delete(unsigned(current_));
            list_->Insert(text, unsigned(next));
            std::swap(data_[size_t(current_)], data_[size_t(next)]);
            current_ = next;
            list_->SetSelection(current_);
        }
        buttons_update();
    }

    void step(int direction)
    {
        // The buttons are disabled at the ends, but Ctrl+Up and Ctrl+Down still come here.
        const int target = current_ + direction;
        if (current_ < 0 || target < 0 || target >= count_) return;
        move_to(target);
    }

    void on_select(wxCommandEvent&)
    {
        // Closed first, because typed text goes to the item at current_, which may be about to
        // change.
        edit_end();
        const int sel = list_->GetSelection();
        if (sel != wxNOT_FOUND && sel != current_) {
            report(sel, current_);
            current_ = sel;
            same_entry_ = false;
        }
        buttons_update();
    }

    // The rows of entry n in the list's client area, by the list's own hit test (the
    // native list tells no item rectangle); false when the entry is not in view.
    bool entry_rows(int n, int* top, int* bottom) const
    {
        // Tries each pixel row at x = 2. top is the first row that hits the entry and bottom the
        // row after the last: an entry on pixels 36 to 53 gives 36 and 54.
        const wxSize size = list_->GetClientSize();
        *top = -1;
        for (int y = 0; y < size.y; ++y) {
            if (list_->HitTest(wxPoint(2, y)) != n) {
                if (*top >= 0) break;
                continue;
            }
            if (*top < 0) *top = y;
            *bottom = y + 1;
        }
        return *top >= 0;
    }

    void sort_edit_begin()
    {
        if (!rename_ || !edit_ || current_ < 0 || current_ >= count_) return;
        // entry_rows finds only what is in view, so the entry is scrolled in first.
        list_->EnsureVisible(current_);
        int top = 0, bottom = 0;
        if (!entry_rows(current_, &top, &bottom)) return;
        // The field is a child of the dialog, not of the list, so the position goes from list to
        // screen to dialog coordinates.
        const wxPoint at = ScreenToClient(list_->ClientToScreen(wxPoint(0, top)));
        edit_->SetSize(at.x, at.y, list_->GetClientSize().x, std::max(bottom - top, edit_->GetBestSize().y));
        edit_->SetMargins(2, -1);
        edit_->ChangeValue(list_->GetString(unsigned(current_)));
        edit_->SelectAll();
        edit_->DiscardEdits();
        edit_->Show();
        edit_->Raise();
        edit_->SetFocus();
    }

    // Stores nothing, since on_edit_text takes over each change as it is typed. A second call is
    // harmless, as when Enter hides the field and the put-off call from the focus loss follows.
    void edit_end()
    {
        if (!edit_ || !edit_->IsShown()) return;
        edit_->Hide();
        edit_->ChangeValue(wxString());
    }

    // ChangeValue sends nothing, so every text event here is the user's.
    void on_edit_text(wxCommandEvent&)
    {
        if (current_ < 0 || current_ >= count_ || !valid_index(data_[size_t(current_)], count_)) return;
        SortItem& item = items_[data_[size_t(current_)]];
        char16_t buffer[256];
        char16_t* typed = ui2_wide_text_get(edit_->GetValue(), buffer, 256);
        // The item needs a heap text of its own, as typed may lie in buffer and is released here.
        // If the copy fails, the item keeps its old text.
        char16_t* copy = nullptr;
        const int rc = str_set_copy(&copy, typed);
        ui2_window_text_free(typed, buffer);
        if (rc < 0) return;
        // first_text takes over the text from before the first change; later texts are freed when
        // replaced. From A to AB to ABC, A is kept and AB freed.
        if (!item.first_text) item.first_text = item.text;
        else mem_heap_free(item.text);
        item.text = copy;
        rename_(model_, &item, user_);
        list_->SetString(unsigned(current_), ui2_wx_text(item.text));
    }

    void on_press(wxMouseEvent& event)
    {
        event.Skip();
        const int hit = list_->HitTest(event.GetPosition());
        drag_source_ = hit;
        drag_moved_ = false;
        drag_start_ = event.GetPosition();
        // Compared before current_ moves to the hit, since on_release needs to know whether the
        // entry was current before the press.
        same_entry_ = hit != wxNOT_FOUND && hit == current_;
        if (hit == wxNOT_FOUND) return;
        report(hit, current_);
        current_ = hit;
        list_->SetSelection(hit);
        buttons_update();
    }

    // The platform's drag threshold, capped at 20 pixels.
    bool past_threshold(const wxPoint& p) const
    {
        // wxWidgets gives -1 for a metric the platform lacks, which the absolute value turns into
        // 1 pixel. With a metric of 4, the drag starts at 5.
        const int wx_ = std::min(std::abs(wxSystemSettings::GetMetric(wxSYS_DRAG_X, list_)), 20);
        const int wy = std::min(std::abs(wxSystemSettings::GetMetric(wxSYS_DRAG_Y, list_)), 20);
        return std::abs(p.x - drag_start_.x) > wx_ || std::abs(p.y - drag_start_.y) > wy;
    }

    void on_motion(wxMouseEvent& event)
    {
        event.Skip();
        if (drag_source_ == wxNOT_FOUND || !event.LeftIsDown()) return;
        if (!drag_moved_) drag_moved_ = past_threshold(event.GetPosition());
        if (!drag_moved_) return;
        const int hit = list_->HitTest(event.GetPosition());
        if (hit != wxNOT_FOUND && hit != current_) move_to(hit);
    }

    void on_release(wxMouseEvent& event)
    {
        event.Skip();
        // A click on the entry that was already current edits it.
        const bool click = drag_source_ != wxNOT_FOUND && !drag_moved_ && same_entry_;
        // Put off until the list has handled the release, which could otherwise take the focus
        // from the field.
        if (click && rename_ && list_->HitTest(event.GetPosition()) == current_) CallAfter([this] { sort_edit_begin(); });
        drag_source_ = wxNOT_FOUND;
        drag_moved_ = false;
    }

    void on_key(wxKeyEvent& event)
    {
        const int code = event.GetKeyCode();
        if (event.ControlDown() && (code == WXK_UP || code == WXK_DOWN)) step(code == WXK_UP ? -1 : 1);
        else event.Skip();
    }

    // Escape during a drag puts the entry back where the drag began; otherwise it cancels.
    void on_char_hook(wxKeyEvent& event)
    {
        // An open field has first claim on Escape, then a pressed or dragged entry; neither case
        // skips the event, so the dialog is not cancelled as well.
        if (event.GetKeyCode() == WXK_ESCAPE && edit_ && edit_->IsShown()) {
            edit_end();
            list_->SetFocus();
            return;
        }
        if (event.GetKeyCode() == WXK_ESCAPE && drag_source_ != wxNOT_FOUND) {
            // The way back undoes the exchanges in reverse: B dragged from 1 to 3 made A C D B,
            // which returns to A B C D. Clearing drag_source_ then keeps the still pressed button
            // from dragging on.
            if (drag_moved_) move_to(drag_source_);
            drag_source_ = wxNOT_FOUND;
            drag_moved_ = false;
            return;
        }
        event.Skip();
    }

    ProjectModel* model_;
    int label_id_;
    int count_;
    SortItem* items_;
    int initial_;
    SortOrderFn order_;
    SortRenameFn rename_;
    SortSelectFn select_;
    SortPickFn pick_;
    void* user_;
    wxTextCtrl* edit_ = nullptr;
    bool same_entry_ = false;
    wxListBox* list_ = nullptr;
    wxButton* up_ = nullptr;
    wxButton* down_ = nullptr;
    std::vector<int> data_;  // item index shown at each list position
    int current_ = -1;
    int drag_source_ = wxNOT_FOUND;
    bool drag_moved_ = false;
    wxPoint drag_start_;
};

}  // namespace

// Frees the texts of dst first, so dst must be initialised and must not be src. The text is
// duplicated, while first_text is not taken over and starts null. Returns -8001 when the copy
// fails, else 0.
int sort_item_assign(SortItem* dst, const SortItem* src)
{
    mem_heap_free(dst->text);
    mem_heap_free(dst->first_text);
    *dst = SortItem{src->key, src->order, src->committed, 0, nullptr, nullptr};
    return src->text ? str_set_copy(&dst->text, src->text) < 0 ? -8001 : 0 : 0;
}

void sort_items_free(int count, SortItem** items)
{
    if (!*items) return;
    for (int i = 0; i < count; ++i) {
        mem_heap_free((*items)[i].text);
        mem_heap_free((*items)[i].first_text);
    }
    mem_heap_free(*items);
    *items = nullptr;
}

// data is only read; the caller rearranges it afterwards. The moving item trades order values with
// each neighbour on the way, so the set of values stays the same: A 10, B 20, C 30 with A moved
// from 0 to 2 end as B 10, C 20, A 30.
void sort_move_order(SortItem* items, int count, const int* data, int target, int source)
{
    const int moving = data[source];
    if (!valid_index(moving, count)) return;
    const int direction = target > source ? 1 : -1;
    for (int pos = source; pos != target;) {
        pos += direction;
        const int other = data[pos];
        if (valid_index(other, count)) std::swap(items[moving].order, items[other].order);
    }
}

int sort_dialog_run(ProjectModel* model, int label_id, int count, SortItem* items, int initial, SortOrderFn order,
                    SortRenameFn rename, SortSelectFn select, SortPickFn pick, void* user, wxWindow* parent)
{
    // Without an order callback no dialog is shown and the result is that of Cancel.
    if (!order) return 2;
    CCommonSort dialog(parent, model, label_id, count, items, initial, order, rename, select, pick, user);
    return dialog.DoModal() == 1 ? 1 : 2;
}
