// The quick layer selection dialog: its window, list and the user's actions.
#include "app/layersel.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>

#include "core/strnum.h"
#include "interaction/viewredraw.h"
#include "ui2/uitext.h"

namespace {

enum {
    kLabelId = 42570,
    kSetsId = 42571,
    kListId = 42572,
    kSelectAllId = 42574,
    kMarkerHeight = 114,  // client height that the dialog keeps at least, in dialog units
};

struct SortContext {
    ProjectModel* model;
    int mode;
};

int wxCALLBACK compare_items(wxIntPtr a, wxIntPtr b, wxIntPtr context)
{
    const auto* c = reinterpret_cast<const SortContext*>(context);
    return qls_compare_rows(c->model, reinterpret_cast<const LayerRowState*>(a),
                            reinterpret_cast<const LayerRowState*>(b), c->mode);
}

LayerRowState* item_row(wxListCtrl* list, long item)
{
    return reinterpret_cast<LayerRowState*>(list->GetItemData(item));
}

}  // namespace

QuickLayerSelection::QuickLayerSelection(wxWindow* parent, ProjectModel* model, int used_only, QlsSetCallback set,
                                         QlsGetCallback get, void* user, int caption_id)
    : Ui2IdDialog(47262, parent), model_(model), layer_count_(layer_count()), user_(user),
      layer_set_(layer_set_current_get(model)), caption_id_(caption_id), used_only_(used_only), set_(set)
{
    qls_rows_init(model, get, user, rows_);
}

wxListCtrl* QuickLayerSelection::List() const { return dynamic_cast<wxListCtrl*>(Control(kListId)); }

bool QuickLayerSelection::CreateFromTemplate()
{
    if (!Create(parent_, wxID_ANY, wxString::FromUTF8("ORMIX"), wxDefaultPosition, wxDefaultSize,
                          wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER))
        return false;
    SetClientSize(DialogSize(204, 263));
    Label(kLabelId, 6, 6, 66, 12);
    Add(kSetsId, new wxChoice(this, wxID_ANY, DialogPoint(84, 6), DialogSize(114, 12)));
    Add(kListId, new wxListCtrl(this, wxID_ANY, DialogPoint(6, 24), DialogSize(192, 198),
                                wxLC_REPORT | wxLC_HRULES | wxLC_VRULES));
    Add(kSelectAllId, new wxButton(this, wxID_ANY, wxString(), DialogPoint(6, 246), DialogSize(54, 14)));
    auto* ok = new wxButton(this, wxID_OK, wxString(), DialogPoint(84, 246), DialogSize(54, 14));
    ok->SetDefault();
    Add(1, ok);
    Add(2, new wxButton(this, wxID_CANCEL, wxString(), DialogPoint(144, 246), DialogSize(54, 14)));
    TextsFit();
    const int bottom = GetClientSize().y;
    button_distance_ = bottom - ok->GetPosition().y;
    list_distance_ = bottom - List()->GetRect().GetBottom();
    SizeLimitsSet();
    Bind(wxEVT_SIZE, &QuickLayerSelection::OnSize, this);
    MouseButtonsEnd(true);
    OnInitDialog();
    return true;
}

// The toolkit's drop-down list and buttons need more height than the template's rows
// give them, and show their texts cut: each grows to the height it asks for, the
// drop-down downwards (the list starts below it), the buttons upwards (they keep their
// distance from the bottom).
void QuickLayerSelection::TextsFit()
{
    for (int id : {int(kSetsId), int(kSelectAllId), 1, 2}) {
        wxWindow* control = Control(id);
        const wxRect at = control->GetRect();
        const int extra = control->GetBestSize().y - at.height;
        if (extra <= 0) continue;
        control->SetSize(at.x, id == kSetsId ? at.y : at.y - extra, at.width, at.height + extra);
    }
}

// The label's text and the names of the sets may need more than the template's widths
// in the dialog's font (a smaller or larger font, another scale or language); the
// toolkit wraps a label too narrow for its text and cuts the second line, and cuts the
// drop-down's text. Both take the width they ask for, the label centred on the
// drop-down's row, the drop-down behind it with the template's gap; the dialog grows by
// what the row needs more, the list and OK and Cancel keeping their right edges with it.
void QuickLayerSelection::RowFit()
{
    wxWindow* label = Control(kLabelId);
    wxWindow* sets = Control(kSetsId);
    if (!label || !sets) return;
    const wxRect at = label->GetRect(), row = sets->GetRect();
    const wxSize text = label->GetBestSize();
    const int width = std::max(at.width, text.x), height = std::max(at.height, text.y);
    label->SetSize(at.x, std::max(0, row.y + (row.height - height) / 2), width, height);
    const int left = std::max(row.x, at.x + width + DialogSize(84 - (6 + 66), 0).x);
    const int right = left + std::max(row.width, sets->GetBestSize().x);
    sets->SetSize(left, row.y, right - left, row.height);
    const int extra = right - (row.x + row.width);
    if (extra <= 0) return;
    SetMaxSize(wxDefaultSize);
    SetMinSize(wxDefaultSize);
    SetMinClientSize(wxDefaultSize);
    SetClientSize(GetClientSize() + wxSize(extra, 0));
    for (int id : {int(kListId), 1, 2}) {
        wxWindow* control = Control(id);
        const wxRect r = control->GetRect();
        if (id == kListId) control->SetSize(r.x, r.y, r.width + extra, r.height);
        else control->Move(r.x + extra, r.y);
    }
    SizeLimitsSet();
}

// Only the height changes; the list takes what the buttons leave.
void QuickLayerSelection::SizeLimitsSet()
{
    SetMinClientSize(wxSize(GetClientSize().x, DialogSize(0, kMarkerHeight).y));
    SetMaxSize(wxSize(GetSize().x, -1));
    SetMinSize(wxSize(GetSize().x, GetMinSize().y));
}

void QuickLayerSelection::OnInitDialog()
{
    busy_ = true;
    SetTitle(ui2_wx_string(caption_id_));
    if (auto* sets = dynamic_cast<wxChoice*>(Control(kSetsId))) {
        const int current = layer_set_ > 0 ? layer_set_ : 1;
        for (int i = 1; i <= layer_set_count(model_); ++i) {
            const LayerSet* set = layer_set_get(model_, i);
            if (set->status == -1) continue;
            const int at = sets->Append(ui2_wx_text(set->name), reinterpret_cast<void*>(intptr_t(i)));
            if (i == current) sets->SetSelection(at);
        }
        sets->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { LayerSetChosen(event.GetSelection()); });
    }
    SetText(kSelectAllId, ui2_wx_string(21004));
    SetText(kLabelId, ui2_wx_string(21010));
    SetText(1, ui2_wx_string(24035));
    SetText(2, ui2_wx_string(24036));
    RowFit();
    Control(kSelectAllId)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SelectAll(); });
    wxListCtrl* list = List();
    list->Bind(wxEVT_LIST_ITEM_CHECKED, &QuickLayerSelection::OnItemChecked, this);
    list->Bind(wxEVT_LIST_ITEM_UNCHECKED, &QuickLayerSelection::OnItemChecked, this);
    list->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) { ColumnClicked(event.GetColumn()); });
    qls_fill_list();
    qls_checks_refresh();
    busy_ = false;
}

void QuickLayerSelection::qls_fill_list()
{
    wxListCtrl* list = List();
    list->Freeze();
    list->EnableCheckBoxes();
    const int w = list->GetClientSize().x;
    list->InsertColumn(0, ui2_wx_string(23609), wxLIST_FORMAT_LEFT, w / 2);
    list->InsertColumn(1, ui2_wx_string(23547), wxLIST_FORMAT_CENTRE, w / 4);
    list->InsertColumn(2, ui2_wx_string(4173), wxLIST_FORMAT_CENTRE, w / 4 - 1);
    long item = 0;
    for (int layer = 1; layer <= layer_count_; ++layer) {
        LayerRowState* row = &rows_[layer];
        if (!qls_layer_listed(model_, row, used_only_)) continue;
        list->InsertItem(item, ui2_wx_text(layer_name_get(model_, layer)));
        list->SetItem(item, 1, ui2_wx_text(str_from_int(layer)));
        list->SetItem(item, 2, ui2_wx_text(str_from_int(row->parts)));
        list->SetItemPtrData(item, reinterpret_cast<wxUIntPtr>(row));
        ++item;
    }
    list->Thaw();
}

void QuickLayerSelection::qls_checks_refresh()
{
    wxListCtrl* list = List();
    list->Freeze();
    for (long item = 0; item < list->GetItemCount(); ++item) list->CheckItem(item, item_row(list, item)->visible);
    list->Thaw();
}

void QuickLayerSelection::OnItemChecked(wxListEvent& event)
{
    if (busy_) return;
    ApplyCheck(event.GetIndex(), event.GetEventType() == wxEVT_LIST_ITEM_CHECKED);
}

void QuickLayerSelection::ApplyCheck(long item, int on)
{
    busy_ = true;
    wxListCtrl* list = List();
    LayerRowState* changed = item_row(list, item);
    changed->visible = uint8_t(on);
    set_(model_, changed->layer, on, user_);
    // Ticking one of several selected rows ticks them all.
    if (list->GetItemState(item, wxLIST_STATE_SELECTED)) {
        for (long other = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); other >= 0;
             other = list->GetNextItem(other, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
            LayerRowState* row = item_row(list, other);
            if (row->visible == on) continue;
            row->visible = uint8_t(on);
            set_(model_, row->layer, on, user_);
            list->CheckItem(other, on);
        }
    }
    view_redraw_all(model_);
    busy_ = false;
}

void QuickLayerSelection::LayerSetChosen(int choice)
{
    auto* sets = dynamic_cast<wxChoice*>(Control(kSetsId));
    if (busy_ || !sets || choice < 0 || choice >= int(sets->GetCount())) return;
    const LayerSet* set = layer_set_get(model_, int(reinterpret_cast<intptr_t>(sets->GetClientData(choice))));
    if (!set) return;
    busy_ = true;
    for (int layer = 1; layer <= layer_count_; ++layer) {
        rows_[layer].visible = set->rows[LAYER_ROW_VISIBLE][layer] == '1';
        set_(model_, layer, rows_[layer].visible, user_);
    }
    qls_checks_refresh();
    view_redraw_all(model_);
    busy_ = false;
}

void QuickLayerSelection::ColumnClicked(int column)
{
    if (busy_ || column < 0 || column > QLS_SORT_PARTS) return;
    wxListCtrl* list = List();
    for (long item = 0; item < list->GetItemCount(); ++item) item_row(list, item)->position = int32_t(item);
    SortContext context{model_, column == sort_mode_ ? QLS_SORT_REVERSE : column};
    list->SortItems(compare_items, reinterpret_cast<wxIntPtr>(&context));
    list->Refresh();
    sort_mode_ = column;
}

void QuickLayerSelection::SelectAll()
{
    if (busy_) return;
    wxListCtrl* list = List();
    for (long item = 0; item < list->GetItemCount(); ++item)
        list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetFocus();
}

void QuickLayerSelection::OnCancel()
{
    qls_rows_restore(model_, set_, user_, rows_);
    view_redraw_all(model_);
    Ui2SemiModalDialog::OnCancel();
}

void QuickLayerSelection::OnSize(wxSizeEvent& event)
{
    event.Skip();
    wxListCtrl* list = List();
    if (!list || !button_distance_) return;
    const int bottom = GetClientSize().y;
    for (int id : {int(kSelectAllId), 1, 2}) {
        wxWindow* button = Control(id);
        button->Move(button->GetPosition().x, bottom - button_distance_);
    }
    const wxRect rect = list->GetRect();
    list->SetSize(rect.width, bottom - list_distance_ - rect.y + 1);
}
