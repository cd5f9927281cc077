#include "app/dlgprojinfo.h"

#include <cstdio>
#include <ctime>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "model/fmtvalue.h"
#include "core/str.h"
#include "core/strnum.h"
#include "core/enc.h"
#include "model/header.h"
#include "model/model.h"
#include "model/dlgmsg.h"
#include "platform/strtab.h"
#include "ui2/uidraw.h"
#include "ui2/uitext.h"

namespace {


}  // namespace

wxWindow* Ui2IdDialog::Control(int id) const
{
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

wxString Ui2IdDialog::ControlText(int id) const
{
    wxWindow* w = Control(id);
    if (!w) return wxString();
    if (auto* text = dynamic_cast<wxTextCtrl*>(w)) return text->GetValue();
    return w->GetLabel();
}

void Ui2IdDialog::SetText(int id, const wxString& text)
{
    wxWindow* w = Control(id);
    if (!w) return;
    if (auto* edit = dynamic_cast<wxTextCtrl*>(w))
        edit->ChangeValue(text);
    else
        w->SetLabel(text);
}

wxWindow* Ui2IdDialog::Label(int id, int x, int y, int w, int h, long style)
{
    auto* label = new wxStaticText(this, wxID_ANY, wxString(), DialogPoint(x, y), DialogSize(w, h),
                                   style | wxST_NO_AUTORESIZE);
    Add(id, label);
    return label;
}

bool Ui2IdDialog::CreateSized(int w, int h)
{
    if (!Create(parent_, wxID_ANY, wxString::FromUTF8("ORMIX"))) return false;
    SetClientSize(DialogSize(w, h));
    return true;
}

void Ui2IdDialog::DefaultButton(int x, int y)
{
    auto* ok = new wxButton(this, wxID_OK, wxString(), DialogPoint(x, y), DialogSize(50, 14));
    ok->SetDefault();
    Add(1, ok);
}

// The information of a file that is not open.

CInfo_on_Proj::CInfo_on_Proj(const ProjectInfoRecord* record, const ProjectFileInfo* info,
                             const char16_t* description, wxWindow* parent)
    : Ui2IdDialog(135, parent), record_(*record), info_(*info), description_(description ? description : u"")
{
}

bool CInfo_on_Proj::CreateFromTemplate()
{
    if (!CreateSized(268, 179)) return false;
    Label(49921, 7, 4, 237, 9);
    Label(49928, 7, 15, 237, 9);
    Label(49930, 7, 26, 100, 9);
    Label(49931, 112, 26, 50, 9);
    Label(49934, 163, 26, 4, 9)->SetLabel("x");
    Label(49932, 167, 26, 50, 9);
    Label(49935, 219, 26, 4, 9)->SetLabel("x");
    Label(49933, 223, 26, 40, 9);
    Add(49929, new wxListCtrl(this, wxID_ANY, DialogPoint(7, 38), DialogSize(253, 38),
                              wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxLC_SINGLE_SEL));
    const int rows[4] = {80, 90, 100, 110};
    const int left_labels[4] = {49909, 49910, 49911, 49912}, left_values[4] = {49915, 49916, 49917, 49918};
    const int right_labels[4] = {49913, 49976, 49963, 49914}, right_values[4] = {49919, 49977, 49964, 49920};
    for (int i = 0; i < 4; ++i) {
        Label(left_labels[i], 7, rows[i], 66, 9);
        Label(left_values[i], 76, rows[i], 60, 9);
        Label(right_labels[i], 145, rows[i], 64, 9);
        Label(right_values[i], 212, rows[i], 50, 9);
    }
    Label(49922, 7, 130, 66, 9);
    Label(49923, 75, 130, 48, 9);
    Label(49924, 7, 140, 66, 9);
    Label(49925, 75, 140, 48, 9);
    Label(49950, 7, 150, 66, 9);
    Label(49956, 75, 150, 60, 9);
    Label(49974, 126, 130, 64, 9);
    Label(49975, 193, 130, 70, 9);
    Label(49926, 126, 140, 64, 9);
    Label(49927, 193, 140, 70, 9);
    DefaultButton(211, 164);
    MouseButtonsEnd(true);
    OnInitDialog();
    return true;
}

void CInfo_on_Proj::OnInitDialog()
{
    SetTitle(ui2_wx_string(8257));
    static const int labels[][2] = {{49909, 4170}, {49910, 4171}, {49911, 4172},   {49912, 4173}, {49913, 4175},
                                    {49914, 13971}, {49963, 4178}, {49976, 4177},  {49950, 14253}, {49930, 14261},
                                    {49922, 193},  {49924, 13959}, {49926, 13960}, {49974, 13963}};
    for (const auto& l : labels) SetText(l[0], ui2_wx_string(l[1]));
    if (wxWindow* path = Control(49921)) {
        control_font_bold_set(path, &bold_);
        ui2_window_text_set_path(path, info_.path);
    }
    SetText(49928, ui2_wx_text(description_.c_str()));
    if (auto* list = dynamic_cast<wxListCtrl*>(Control(49929))) {
        const int column = DialogSize(68, 0).x;
        list->InsertColumn(0, ui2_wx_string(9913), wxLIST_FORMAT_LEFT, column);
        list->InsertColumn(1, ui2_wx_string(20905), wxLIST_FORMAT_LEFT, column);
        long row = 0;
        for (int i = 0; i < 12; ++i) {
            if (!info_.lines[i].text[0]) continue;
            list->InsertItem(row, ui2_wx_text(info_.captions[i]));
            list->SetItem(row, 1, ui2_wx_text(info_.lines[i].text));
            ++row;
        }
    }
    SetText(49956, ui2_wx_text(record_.size_text) + " " + ui2_wx_text(record_.size_unit));
    const double lengths[3] = {record_.lx, record_.ly, record_.lz};
    for (int i = 0; i < 3; ++i) SetText(49931 + i, wxString::Format("%.1f", lengths[i]));
    for (int id = 49930; id <= 49933; ++id)
        if (wxWindow* w = Control(id)) control_font_bold_set(w, &bold_);
    const int counts[][2] = {{49915, record_.points}, {49916, record_.edges},  {49917, record_.faces},
                             {49918, record_.parts},  {49919, record_.groups}, {49920, record_.texts},
                             {49964, record_.dimensions}, {49977, record_.ngos}};
    for (const auto& c : counts) {
        char16_t buffer[256];
        SetText(c[0], ui2_wx_text(fmt_int_grouped(model_static(), c[1], buffer, 256)));
    }
    SetText(49923, ui2_wx_text(str_from_double(info_.version)));
    SetText(49925, ui2_wx_text(info_.compile_date));
    SetText(49927, ui2_wx_text(info_.saved_date));
    SetText(49975, ui2_wx_text(info_.create_date));
    SetText(1, ui2_wx_string(24035));
}

// The open project's header.

CProjektkopfanzeige_f_viewer::CProjektkopfanzeige_f_viewer(ProjectModel* model, wxWindow* parent,
                                                           const DocHeaderLine* fields)
    : Ui2IdDialog(47267, parent), model_(model)
{
    for (int i = 0; i < 12; ++i) {
        // A text that does not fit its slot is left out rather than cut.
        raw_[i][0] = 0;
        if (str_len(fields[i].text) < 64) str_copy_bounded(raw_[i], fields[i].text, 64);
        display_[i] = ui2_wx_text(raw_[i]);
    }
}

bool CProjektkopfanzeige_f_viewer::CreateFromTemplate()
{
    if (!CreateSized(222, 246)) return false;
    static const int edits[12] = {3754, 3755, 3756, 3757, 3758, 3759, 3760, 3761, 3762, 3763, 3818, 3819};
    for (int i = 0; i < 12; ++i) {
        const int y = 6 + 18 * i;
        Label(3764 + i, 6, y + 2, 73, 9);
        Add(edits[i], new wxTextCtrl(this, wxID_ANY, wxString(), DialogPoint(84, y), DialogSize(132, 12),
                                     wxTE_READONLY | wxHSCROLL));
    }
    DefaultButton(162, 228);
    MouseButtonsEnd(false);
    OnInitDialog();
    return true;
}

void CProjektkopfanzeige_f_viewer::OnInitDialog()
{
    SetTitle(ui2_wx_string(20804));
    bool own = false;
    for (int i = 0; i < 12; ++i)
        if (model_header_field_caption(model_, i)[0]) own = true;
    if (!own) app_header_captions_load(model_);
    // The two date fields show today's date when they hold no date; the stored text stays.
    for (int i = 10; i < 12; ++i) {
        int y = 0, m = 0, d = 0;
        if (display_[i].empty() || !fmt_date_parse(raw_[i], &y, &m, &d)) {
            char16_t today[64];
            if (fmt_date_of_time(today, 64, int64_t(std::time(nullptr))) > 0) display_[i] = ui2_wx_text(today);
        }
    }
    static const int edits[12] = {3754, 3755, 3756, 3757, 3758, 3759, 3760, 3761, 3762, 3763, 3818, 3819};
    for (int i = 0; i < 12; ++i) {
        SetText(3764 + i, ui2_wx_text(model_header_field_caption(model_, i)));
        SetText(edits[i], display_[i]);
    }
    SetText(1, ui2_wx_string(24035));
}

void ui2_project_info_show(const ProjectInfoRecord* record, const ProjectFileInfo* info, const char16_t* description)
{
    if (!dlg_message_display_attached()) return;
    CInfo_on_Proj dialog(record, info, description, nullptr);
    dialog.DoModal();
}

void ui2_project_header_show(ProjectModel* model)
{
    if (!dlg_message_display_attached()) return;
    DocHeaderLine fields[12];
    for (int i = 0; i < 12; ++i) fields[i] = *model_header_rec_field(&model->header, i);
    CProjektkopfanzeige_f_viewer dialog(model, nullptr, fields);
    dialog.DoModal();
}
