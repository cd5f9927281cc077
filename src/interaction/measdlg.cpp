#include "interaction/measdlg.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

#include "interaction/measdist.h"
#include "interaction/pickctx.h"
#include "interaction/pointinput.h"
#include "interaction/snap.h"
#include "interaction/viewmsg.h"
#include "interaction/viewredraw.h"
#include "interaction/viewwin.h"
#include "model/interstate.h"
#include "model/measlist.h"
#include "model/options.h"
#include "model/prompt.h"
#include "ui2/insession.h"
#include "ui2/semimodal.h"
#include "ui2/uicmdid.h"
#include "ui2/uitext.h"

namespace {

// Event kinds of the left button in the 3-D view, and every kind the mouse makes there.
constexpr uint64_t kDragStart = 1 << 10, kDragMove = 1 << 13, kDragEnd = 1 << 16;
constexpr uint64_t kMouseKinds = 0x70007ffc0;

class MeasureDistanceDialog : public Ui2SemiModalDialog {
public:
    explicit MeasureDistanceDialog(ProjectModel* model) : Ui2SemiModalDialog(225, nullptr), model_(model)
    {
        measure_distance_init(model, &m_);
        set_beside_view(1);
    }
    ~MeasureDistanceDialog() override { app_hint_clear(); }

    wxString GetPlacementKey() const override { return "IDD_ABSTANDSANZEIGE3"; }

    void OnOK() override
    {
        closing();
        Ui2SemiModalDialog::OnOK();
    }
    void OnCancel() override
    {
        closing();
        Ui2SemiModalDialog::OnCancel();
    }

protected:
    bool CreateFromTemplate() override;
    void OnBeforeModalLoop() override;
    void OnAfterModalLoop() override;
    int FilterSessionEvent(InputEvent* event) override;

private:
    void closing()
    {
        view_cursor_label_set(0);
        measure_list_clear(model_);
        view_redraw_all(model_);
    }
    void measure_dialog_fill()
    {
        std::u16string texts[8];
        measure_distance_texts(model_, &m_, texts);
        for (int i = 0; i < 8; ++i)
            if (edits_[i]) edits_[i]->ChangeValue(ui2_wx_text(texts[i].c_str()));
    }
    void snap_move(PickContext* ctx, PickResult* result);

    ProjectModel* model_;
    MeasureDistance m_{};
    SnapMode sm_{};
    wxTextCtrl* edits_[8] = {};
};

bool MeasureDistanceDialog::CreateFromTemplate()
{
    if (!wxDialog::Create(parent_, wxID_ANY, ui2_wx_string(13448), wxDefaultPosition, wxDefaultSize,
                          wxCAPTION | wxSYSTEM_MENU))
        return false;
    SetClientSize(DialogSize(126, 114));
    auto label = [this](int id, int x, int y, int w) {
        new wxStaticText(this, wxID_ANY, ui2_wx_string(id), DialogPoint(x, y), DialogSize(w, 12));
    };
    label(13448, 24, 6, 42);
    label(23958, 90, 6, 36);
    static const int rows[4] = {18, 36, 54, 78};
    for (int i = 0; i < 4; ++i) {
        label(23954 + i, 6, rows[i], 18);
        const long style = wxTE_READONLY;
        edits_[i] = new wxTextCtrl(this, 1099 + (i == 3 ? 4 : i), "", DialogPoint(24, rows[i]), DialogSize(60, 12),
                                   style);
        edits_[4 + i] =
            new wxTextCtrl(this, ui2_wx_id(47649 + i), "", DialogPoint(90, rows[i]), DialogSize(30, 12), style);
    }
    auto* ok = new wxButton(this, wxID_OK, ui2_wx_string(24035), DialogPoint(72, 96), DialogSize(48, 14));
    ok->SetDefault();
    MouseButtonsEnd(false);
    measure_dialog_fill();
    return true;
}

void MeasureDistanceDialog::OnBeforeModalLoop()
{
    snap_mode_measure_preset(model_, &sm_);
    sm_.flags &= ~SNAP_AXES;
    input_session_cursor_kind(3);
    // A measurement is press, drag and release, or a click on each point: the drag is
    // reported once it leaves the threshold, and a click starts it as well.
    input_wants_drag_set(1, 0);
    // Hovering shows where the first point would snap.
    input_wants_hover_set(1);
    app_prompt_set_id(14120);
}

void MeasureDistanceDialog::OnAfterModalLoop()
{
    app_prompt_clear();
    snap_mode_free(&sm_);
    opt_measure_mode_set(model_, 0);
    view_redraw_all(model_);
}

// A move that snaps to nothing is snapped again on the plane of the first point.
void MeasureDistanceDialog::snap_move(PickContext* ctx, PickResult* result)
{
    if (snap_point_resolve(model_, ctx, result, nullptr, &sm_)) return;
    const int axis = ctx->plane_axes[2];
    if (axis < 1 || axis > 3) return;
    PointInputParams params{};
    params.plane_offset = m_.first[axis - 1];
    SnapMode plane = sm_;
    snap_mode_plane_set(&plane, 1, ctx->view_kind, params.plane_offset);
    snap_point_resolve(model_, ctx, result, &params, &plane);
}

int MeasureDistanceDialog::FilterSessionEvent(InputEvent* event)
{
    if (!(event->kind & kMouseKinds)) return 0;
    PickContext ctx{};
    sel_pick_context_from_view_event(model_, event, &ctx, nullptr);
    PickResult result{};
    snap_point_resolve(model_, &ctx, &result, nullptr, &sm_);
    const bool measuring = event->kind & (kDragStart | kDragMove | kDragEnd);
    if (!measuring) {
        // Other mouse events only move the snap feedback; the dialog's loop goes on with them.
        snap_hover_text_show(model_, &ctx, &result, nullptr, 0);
    } else if (event->kind & kDragStart) {
        measure_distance_press(model_, &m_, &ctx);
        input_session_cursor_kind(1);
        InputDragSpec spec;
        input_drag_spec_init(&spec, 0, 0);
        input_drag_begin(&event->target, 1, &spec);
    } else if (event->kind & kDragMove) {
        snap_move(&ctx, &result);
        const ViewWindow* main = main_view_window();
        measure_distance_move(model_, &m_, &ctx, main && const_cast<ViewWindow*>(main)->is_quad());
        snap_hover_text_show(model_, &ctx, &result, nullptr, 0);
        measure_dialog_fill();
        view_redraw_all(model_);
    } else {
        // The fields keep the quotients to the measurement before this one.
        measure_dialog_fill();
        measure_distance_release(model_, &m_, &ctx);
        input_session_cursor_kind(3);
    }
    sel_pick_context_items_free(&ctx);
    return measuring ? 1 : 0;
}

}  // namespace

int measure_distance_cmd(ProjectModel* model)
{
    opt_measure_mode_set(model, 1);
    measure_preview_shown_set(model, 0);
    auto* dialog = new MeasureDistanceDialog(model);
    const int rc = dialog->DoModal();
    dialog->Destroy();
    return rc;
}
