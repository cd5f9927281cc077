/*
 * Turns the application's prompt state into the look of one small panel over the views. A planning
 * step without side effects reads a snapshot of that state and decides on visibility, docking,
 * widths and focus; the panel then applies the plan to its control list. Updates are either
 * queued, where one flag merges them, or immediate, where the same flag is cleared so that the
 * queued call finds nothing to do. The free functions find the panel by a dynamic cast, so a null
 * window or one of another class is ignored.
 */
#include "ui2/inputarea.h"

#include <algorithm>

#include <wx/textctrl.h>

#include "model/options.h"
#include "model/prompt.h"
#include "core/enc.h"
#include "core/memheap.h"
#include "core/str.h"
#include "ui2/autostyled.h"
#include "ui2/ctllist.h"
#include "ui2/dockwx.h"
#include "ui2/framemode.h"
#include "ui2/graycombo.h"
#include "ui2/mainframe.h"
#include "ui2/uidraw.h"
#include "ui2/uitext.h"

void ui2_input_area_plan(const InputAreaState* s, InputAreaPlan* p)
{
    *p = InputAreaPlan{};
    const bool has_prompt = s->prompt && s->prompt[0];
    const bool has_hint = s->hint && s->hint[0];
    // Set before the early return, so that a plan which hides the panel still makes the field give
    // up the focus.
    p->leave_focus = s->mode != 1;
    // Mode 1 shows the panel even without prompt and hint, because the field itself is needed; in
    // other modes at least one of the two texts must be there.
    if (!has_prompt && !has_hint && s->mode != 1) return;
    p->visible = 1;
    p->anchor = s->dock_bottom ? UI2_ANCHOR_BOTTOM_LEFT : UI2_ANCHOR_TOP_LEFT;
    p->prompt_shown = has_prompt;
    p->hint_shown = has_hint;
    p->field_shown = s->mode != 0;
    p->field_enabled = s->mode != -1;
    p->field_min_dlu = p->field_shown ? 60 : 0;
    // The text is copied only when the application's version has moved on, so typed input survives
    // an update that merely changes the prompt or the hint.
    p->copy_text = s->text_version != s->copied_version;
    // In a pane 1200 pixels wide the panel asks for 600 with the field and for 300 without it.
    p->width = s->mode != 0 ? s->parent_width / 2 : s->parent_width / 4;
    p->focus_field = p->field_shown;
}

namespace {


// The panel: a styled panel whose control list holds the prompt (bold) and the field in
// one row and the hint below them.
class Ui2InputArea : public Ui2StyledAutoDlg {
public:
    explicit Ui2InputArea(wxWindow* pane) : Ui2StyledAutoDlg(pane, UI2_INPUT_AREA_NAME)
    {
        Hide();
        // Build gets the panel as its user pointer and stores the control ids through it.
        ui2_controls_callback_set(&list_, Build, this);
        ui2_controls_init(&list_, this);
        PaintResume();
    }
    ~Ui2InputArea() override
    {
        // The list's windows are children of this panel and must go while it exists.
        ui2_controls_free(&list_);
    }

    void Post()
    {
        if (pending_) return;
        pending_ = 1;
        // The call is queued on this panel, so the toolkit drops it when the panel is destroyed
        // first and the captured pointer is not used afterwards.
        CallAfter([this] {
            // An update made at once in between took this one's place.
            if (!pending_) return;
            // Cleared before the update runs, so that a post made during it queues a new call
            // instead of being lost.
            pending_ = 0;
            Update();
        });
    }

    void UpdateNow()
    {
        // A call still in the queue now returns without work. If a new post comes before that call
        // runs, the old call does the update and the newer one finds the flag clear.
        pending_ = 0;
        Update();
    }

    void Update()
    {
        ++updates_;
        wxWindow* pane = GetParent();
        Ui2MainFrame* frame = ui2_main_frame_get();
        InputAreaState state{};
        state.prompt = app_prompt_text_get();
        state.hint = app_hint_text_get();
        state.mode = app_input_mode_get();
        state.dock_bottom = frame && frame->model ? opt_input_area_bottom_get(frame->model) : 0;
        state.parent_width = pane->GetClientSize().x;
        state.text_version = app_input_clear_count_get();
        state.copied_version = copied_version_;
        InputAreaPlan plan;
        ui2_input_area_plan(&state, &plan);
        CInputAreaComboBox* field = this->field();
        const wxWindow* focus = wxWindow::FindFocus();
        // The combo's text control is a window of its own and may be the one with the focus, so
        // both are compared.
        if (plan.leave_focus && field && focus && (focus == field || focus == field->GetTextCtrl()))
            ui2_control_focus_leave(&list_, field_id_);
        // Returning here leaves copied_version_ as it was, so a text that changed while the panel
        // was hidden is still copied by the next visible update.
        if (!plan.visible) {
            if (IsShown()) {
                ui2_control_hidden_set(&list_, field_id_, 1);
                Hide();
            }
            return;
        }
        ui2_controls_anchor_set(&list_, uint32_t(plan.anchor));
        ui2_control_text_set(&list_, prompt_id_, state.prompt ? state.prompt : u"");
        ui2_control_hidden_set(&list_, prompt_id_, !plan.prompt_shown);
        ui2_control_text_set(&list_, hint_id_, state.hint ? state.hint : u"");
        ui2_control_hidden_set(&list_, hint_id_, !plan.hint_shown);
        ui2_control_hidden_set(&list_, field_id_, !plan.field_shown);
        ui2_control_enable(&list_, field_id_, plan.field_enabled);
        // The prompt's column always takes its share; the field's only while it is shown.
        ui2_controls_column_weight_set(&list_, 1, 1);
        ui2_controls_column_min_width_set(&list_, 2, plan.field_min_dlu);
        ui2_controls_column_weight_set(&list_, 2, plan.field_shown ? 1 : 0);
        if (plan.copy_text) {
            copied_version_ = state.text_version;
            const char16_t* text = app_input_text_get();
            ui2_control_text_set(&list_, field_id_, text ? text : u"");
        }
        ui2_controls_width_set(&list_, plan.width);
        ui2_controls_relayout(&list_);
        Refresh(false);
        if (!IsShown()) {
            Show();
            Raise();
        }
        // Comes last, because a hidden window cannot take the focus.
        if (plan.focus_field) ui2_control_focus_set(&list_, field_id_);
    }

    // A missing window and one of another class both come out as null, which the callers test for.
    CInputAreaComboBox* field() { return dynamic_cast<CInputAreaComboBox*>(ui2_control_hwnd_get(&list_, field_id_)); }
    int updates() const { return updates_; }

private:
    static int Build(ControlList* list, int, const ControlEvent*, void* user)
    {
        auto* self = static_cast<Ui2InputArea*>(user);
        ui2_controls_add(list, CTL_BOLD_LABEL, 1, 1, u"", &self->prompt_id_, 0, 0);
        ui2_controls_add(list, CTL_INPUT_COMBO, 2, 2, u"", &self->field_id_, 0, 0);
        ui2_controls_add(list, CTL_LABEL, 1, 2, u"", &self->hint_id_, 0, 0);
        // Prompt, field and hint read as one block.
        ui2_control_tight_below_set(list, self->prompt_id_, 1);
        ui2_control_tight_below_set(list, self->field_id_, 1);
        for (int id : {self->prompt_id_, self->hint_id_})
            if (wxWindow* label = ui2_control_hwnd_get(list, id)) label->SetForegroundColour(self->GetForegroundColour());
        return 0;
    }

    ControlList list_{};
    int prompt_id_ = 0, field_id_ = 0, hint_id_ = 0;
    int pending_ = 0;
    int updates_ = 0;
    int copied_version_ = 0;
};

Ui2InputArea* area_of(wxWindow* window) { return dynamic_cast<Ui2InputArea*>(window); }

Ui2InputArea* frame_area()
{
    Ui2MainFrame* frame = ui2_main_frame_get();
    return frame ? area_of(frame->input_area) : nullptr;
}

}  // namespace

wxWindow* ui2_input_area_create(wxWindow* pane) { return new Ui2InputArea(pane); }

void ui2_input_area_post(wxWindow* area)
{
    if (Ui2InputArea* a = area_of(area)) a->Post();
}

void ui2_input_area_update_now(wxWindow* area)
{
    if (Ui2InputArea* a = area_of(area)) a->UpdateNow();
}

void ui2_input_area_relayout_post()
{
    if (Ui2InputArea* a = frame_area()) a->Post();
}

void ui2_input_area_relayout_now()
{
    if (Ui2InputArea* a = frame_area()) a->UpdateNow();
}

void ui2_input_area_dpi_changed(wxWindow* area, int dpi)
{
    if (Ui2InputArea* a = area_of(area)) a->DpiChanged(dpi);
}

wxWindow* ui2_input_area_field(wxWindow* area)
{
    Ui2InputArea* a = area_of(area);
    return a ? a->field() : nullptr;
}

int ui2_input_area_update_count(wxWindow* area)
{
    Ui2InputArea* a = area_of(area);
    return a ? a->updates() : 0;
}

// The output is nulled first and filled only on success, so it is null after each error. Besides
// the codes in the header, -8001 reports a failed allocation.
int ui2_input_area_text_get(char16_t** text, int allow_empty)
{
    *text = nullptr;
    Ui2InputArea* a = frame_area();
    if (!a || !a->field()) return -1;
    const wxString value = a->field()->GetValue();
    const wxScopedCharBuffer utf8 = value.utf8_str();
    const char16_t* wide = str_utf8_to_wide_ring(utf8.data(), -1);
    const size_t len = str_len(wide);
    if (len == 0 && !allow_empty) return -8010;
    // The extra element holds the terminator; an allowed empty text therefore still gives a buffer
    // of one character that the caller must free.
    auto* copy = static_cast<char16_t*>(mem_heap_calloc(len + 1, sizeof(char16_t)));
    if (!copy) return -8001;
    str_copy_bounded(copy, wide, len + 1);
    *text = copy;
    return 0;
}
