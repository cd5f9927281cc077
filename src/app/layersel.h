// Quick layer selection: the layers in use as a list with check boxes, switched on and
// off at once through the caller's callbacks, with layer sets, sorting by name, number or
// part count, and a Cancel that puts every layer back as it was.
#pragma once
#include <cstdint>

#include "app/dlgprojinfo.h"
#include "appearance/layer.h"

struct ProjectModel;

// Called for every change of a layer's check: layer 1..256, visible 0 or 1.
using QlsSetCallback = void (*)(ProjectModel* model, int layer, int visible, void* user);
// Non-zero when the layer counts as on.
using QlsGetCallback = int (*)(ProjectModel* model, int layer, void* user);

// One per layer, in an array indexed by layer number (entry 0 unused).
struct LayerRowState {
    uint8_t visible;   // what the check box shows
    uint8_t initial;   // the get callback's answer when the dialog opened
    int32_t parts;     // parts on the layer
    int32_t position;  // the row's list position before the last sort
    int32_t layer;
    // The document's three switches at opening. The set callback writes all three to one
    // value, so Cancel restores them from here rather than from the visible flag alone.
    uint8_t was_visible, was_pickable, was_changeable;
};

enum { QLS_SORT_NAME = 0, QLS_SORT_NUMBER = 1, QLS_SORT_PARTS = 2, QLS_SORT_REVERSE = 3 };

// Fills rows[1..layer_count()] from the document and the get callback; the part counts
// come from one pass over the parts. position = layer - 1.
void qls_rows_init(ProjectModel* model, QlsGetCallback get, void* user, LayerRowState* rows);
// Listed: every layer, or with used_only one that holds parts, a dimension or a text.
int qls_layer_listed(ProjectModel* model, const LayerRowState* row, int used_only);
// Order of two rows in a sort mode; ties go by list position, so equal rows keep order.
int qls_compare_rows(ProjectModel* model, const LayerRowState* a, const LayerRowState* b, int mode);
// Cancel: the set callback with each layer's initial flag, then the document's three
// switches as they were at opening.
void qls_rows_restore(ProjectModel* model, QlsSetCallback set, void* user, LayerRowState* rows);

class wxListCtrl;
class wxListEvent;

class QuickLayerSelection : public Ui2IdDialog {
public:
    QuickLayerSelection(wxWindow* parent, ProjectModel* model, int used_only, QlsSetCallback set, QlsGetCallback get,
                        void* user, int caption_id);

    wxListCtrl* List() const;
    const LayerRowState* Row(int layer) const { return &rows_[layer]; }
    int SortMode() const { return sort_mode_; }
    // The user's actions, as the controls raise them.
    void LayerSetChosen(int choice);
    void ColumnClicked(int column);
    void SelectAll();
    void OnCancel() override;

protected:
    bool CreateFromTemplate() override;
    void OnInitDialog() override;

private:
    void TextsFit();
    void RowFit();
    void SizeLimitsSet();
    void qls_fill_list();
    void qls_checks_refresh();
    void OnItemChecked(wxListEvent& event);
    void ApplyCheck(long item, int on);
    void OnSize(wxSizeEvent& event);

    bool busy_ = false;
    ProjectModel* model_;
    int layer_count_;
    LayerRowState rows_[LAYER_ROW]{};
    void* user_;
    int layer_set_;
    int caption_id_;
    int used_only_;
    int sort_mode_ = QLS_SORT_NUMBER;
    QlsSetCallback set_;
    int button_distance_ = 0;
    int list_distance_ = 0;
};

// Handler of command 40728: the layer selection of the document's layers in use.
int opt_layer_selection_cmd(ProjectModel* model);
// The dialog's get callback: the layer's visible flag in the model.
int opt_layer_visible_cb(ProjectModel* model, int layer, void* user);
// The set callback of the layers command: visible, pickable and changeable take the
// value, and every dimension is marked for recomputation.
void opt_layer_switches_cb(ProjectModel* model, int layer, int visible, void* user);
