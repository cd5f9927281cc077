#include "ui2/inputarea.h"

#include <algorithm>

#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "model/options.h"
#include "model/prompt.h"
#include "core/enc.h"
#include "core/memheap.h"
#include "core/str.h"
#include "ui2/dockwx.h"
#include "ui2/framemode.h"
#include "ui2/mainframe.h"
#include "ui2/uidraw.h"
#include "ui2/uitext.h"

void ui2_input_area_plan(const InputAreaState* s, InputAreaPlan* p)
{
    *p = InputAreaPlan{};
    const bool has_prompt = s->prompt && s->prompt[0];
    const bool has_hint = s->hint && s->hint[0];
    p->leave_focus = s->mode != 1;
    if (!has_prompt && !has_hint && s->mode != 1) return;
    p->visible = 1;
    p->anchor = s->dock_bottom ? UI2_ANCHOR_BOTTOM_LEFT : UI2_ANCHOR_TOP_LEFT;
    p->prompt_shown = has_prompt;
    p->hint_shown = has_hint;
    p->field_shown = s->mode != 0;
    p->field_enabled = s->mode != -1;
    p->field_min_dlu = p->field_shown ? 60 : 0;
    p->copy_text = s->text_version != s->copied_version;
    p->width = s->mode != 0 ? s->parent_width / 2 : s->parent_width / 4;
    p->focus_field = p->field_shown;
}

namespace {


// The panel: a rounded background of the theme's panel image with the prompt (bold)
// and the field in one row and the hint below them.
class Ui2InputArea : public wxPanel {
public:
    explicit Ui2InputArea(wxWindow* pane)
        : wxPanel(pane, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN,
                  UI2_INPUT_AREA_NAME)
    {
        Hide();
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetForegroundColour(ui2_wx_color(ui2_theme_panel_text()));
        dpi_ = ui2_window_dpi_get(this);
        if (ui2_theme_images_acquire(3, dpi_) <= 0) dpi_ = 0;
        prompt_ = new wxStaticText(this, wxID_ANY, "");
        ui2_control_bold_font_set(prompt_);
        field_ = new wxComboBox(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN);
        hint_ = new wxStaticText(this, wxID_ANY, "");
        for (wxStaticText* label : {prompt_, hint_}) label->SetForegroundColour(GetForegroundColour());
        const int gap = ConvertDialogToPixels(wxSize(4, 3)).x;
        row_ = new wxBoxSizer(wxHORIZONTAL);
        row_->Add(prompt_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
        row_->Add(field_, 1, wxALIGN_CENTER_VERTICAL);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(row_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
        column->Add(hint_, 0, wxEXPAND | wxALL, gap);
        SetSizer(column);
        Bind(wxEVT_PAINT, &Ui2InputArea::OnPaint, this);
    }
    ~Ui2InputArea() override
    {
        if (dpi_) ui2_theme_images_release(3, dpi_);
    }

    void Post()
    {
        if (pending_) return;
        pending_ = 1;
        CallAfter([this] {
            // An update made at once in between took this one's place.
            if (!pending_) return;
            pending_ = 0;
            Update();
        });
    }

    void UpdateNow()
    {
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
        if (plan.leave_focus && wxWindow::FindFocus() == field_) pane->SetFocus();
        if (!plan.visible) {
            if (IsShown()) {
                field_->Hide();
                Hide();
            }
            return;
        }
        prompt_->SetLabel(ui2_wx_text(state.prompt));
        prompt_->Show(plan.prompt_shown != 0);
        hint_->SetLabel(ui2_wx_text(state.hint));
        hint_->Show(plan.hint_shown != 0);
        field_->Show(plan.field_shown != 0);
        field_->Enable(plan.field_enabled != 0);
        // The prompt's column always takes its share; the field's only while it is shown.
        row_->GetItem(field_)->SetProportion(plan.field_shown ? 1 : 0);
        field_->SetMinSize(wxSize(plan.field_shown ? ConvertDialogToPixels(wxSize(plan.field_min_dlu, 0)).x : 0, -1));
        if (plan.copy_text) {
            copied_version_ = state.text_version;
            field_->ChangeValue(ui2_wx_text(app_input_text_get()));
        }
        // Size to the requested width and the height the content needs.
        const int width = std::max(plan.width, GetSizer()->GetMinSize().x);
        const int height = GetSizer()->GetMinSize().y;
        const int y = plan.anchor == UI2_ANCHOR_BOTTOM_LEFT ? std::max(pane->GetClientSize().y - height, 0) : 0;
        SetSize(0, y, width, height);
        Layout();
        Refresh(false);
        if (!IsShown()) {
            Show();
            Raise();
        }
        if (plan.focus_field) field_->SetFocus();
    }

    wxComboBox* field() const { return field_; }
    int updates() const { return updates_; }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        wxRect rect(GetClientSize());
        // The pane behind has no colour of its own: fill, then lay the panel image over it.
        dc.SetBrush(wxBrush(ui2_wx_color(ui2_theme_panel_bg())));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(rect);
        if (dpi_) ui2_theme_image_draw(dc, &rect, ui2_theme_image_get(3, dpi_, 0));
    }

    wxStaticText* prompt_ = nullptr;
    wxComboBox* field_ = nullptr;
    wxStaticText* hint_ = nullptr;
    wxBoxSizer* row_ = nullptr;
    int dpi_ = 0;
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
    auto* copy = static_cast<char16_t*>(mem_heap_calloc(len + 1, sizeof(char16_t)));
    if (!copy) return -8001;
    str_copy_bounded(copy, wide, len + 1);
    *text = copy;
    return 0;
}
