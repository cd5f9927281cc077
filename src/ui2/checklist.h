// Check list boxes: rows with a check box in front of their text, toggled by a click on
// the box or by Space; toggling a selected row toggles every selected row alike. The
// base list keeps no states: it asks its parent (UI2_EVT_CHECKLIST, code 2) and tells
// it (code 1). The sheet list keeps one check per album sheet and shows the selected
// sheet in the plot view.
#pragma once
#include <cstdint>
#include <vector>

#include <wx/event.h>
#include <wx/vlbox.h>

struct IntList;
struct ProjectModel;

// Carried by UI2_EVT_CHECKLIST as its client data.
struct CheckListNotify {
    int code;  // 1 a check was set, 2 the list asks for a check
    int row;
    intptr_t item_data;
    int state;  // code 1: the new state; code 2: -1, the parent writes the state
};
wxDECLARE_EVENT(UI2_EVT_CHECKLIST, wxCommandEvent);

class COmCheckListBox : public wxVListBox {
public:
    COmCheckListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    int Append(const wxString& text, intptr_t item_data);  // the new row
    void Clear();
    intptr_t GetItemData(int row) const;

    // States: 0 unchecked, 1 checked, 2 indeterminate; -1 when nobody answered.
    virtual int GetItemCheck(int row);
    // Tells the parent; the result of sending.
    virtual int SetItemCheck(int row, int state);
    // Nothing for a state above 2 or equal to the row's; else sets it and repaints the row.
    void ChangeItemCheck(int row, int state);
    void SetAllChecks(int state);
    // The row's square check area, from its left edge one row height wide.
    bool IsOverCheckBox(int row, const wxPoint& client) const;
    // The row whose check box is drawn hot (the mouse is over that box), -1 when none.
    int HotRow() const { return hot_row_; }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;

private:
    void OnMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    // The caret row, wxNOT_FOUND without one; looked for among the visible rows first.
    int CaretRow() const;
    // The row's new state, and every other selected row's with it: always (Space), or
    // only when the row itself is selected (a click on its box).
    void ToggleWithSelection(int row, bool always);

    std::vector<wxString> texts_;
    std::vector<intptr_t> data_;
    int captured_row_ = -1;
    int hot_row_ = -1;
    int item_height_;
};

class COmCheckListBoxBlatt : public COmCheckListBox {
public:
    // Lists the model's sheets with the current one checked, selected and focused.
    COmCheckListBoxBlatt(ProjectModel* model, wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    ~COmCheckListBoxBlatt() override;

    int GetItemCheck(int row) override;
    int SetItemCheck(int row, int state) override;
    // 2 all checked (also with no sheets), 1 some, 0 none.
    int GetCheckSummary() const;
    // Appends the checked sheet numbers in ascending order: the last append's result,
    // 0 when none is checked, a negative code at once.
    int CollectCheckedSheets(IntList* list) const;

private:
    int SheetOf(int row) const;
    void OnSelected(wxCommandEvent& event);

    ProjectModel* model_;
    int sheet_count_ = 0;
    int checked_count_ = 0;
    int* checks_ = nullptr;  // owned (mem_heap), by sheet number; index 0 unused
};
