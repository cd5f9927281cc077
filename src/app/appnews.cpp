/*
 * Decodes text resources that come with the program into UTF-16 strings and shows the about box.
 * app_resource_text picks the decoding from the leading bytes, while ack_text_load reads its
 * resource as UTF-16LE and leaves a mark in the result for its caller to strip. The box first
 * creates its controls empty, then fills them in one pass from the string table and the
 * acknowledgement text. The two news commands hand a resource name to a shared dialog routine.
 */
#include "app/appnews.h"

#include <cstdio>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/appterms.h"
#include "core/apputil.h"
#include "core/enc.h"
#include "core/str.h"
#include "model/dlgmsg.h"
#include "platform/language.h"
#include "model/fmtvalue.h"
#include "ui2/appicon.h"
#include "ui2/semimodal.h"
#include "platform/strtab.h"
#include "ui2/uitext.h"

namespace {


// UTF-16LE code units up to the first zero (the stored texts end in one).
std::u16string utf16le(const unsigned char* p, size_t size)
{
    std::u16string text;
    // Testing i + 1 keeps the high byte inside the buffer, so an odd last byte is dropped: size 5
    // reads the pairs at 0 and 2 and ignores byte 4.
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char16_t c = char16_t(p[i] | (p[i + 1] << 8));
        if (!c) break;
        text += c;
    }
    return text;
}

// The about box: version, build, platform and the acknowledgements.
class CAboutDlg : public Ui2SemiModalDialog {
public:
    explicit CAboutDlg(ProjectModel* model) : Ui2SemiModalDialog(133, nullptr), model_(model) {}

protected:
    bool CreateFromTemplate() override
    {
        if (!Create(parent_, wxID_ANY, wxString::FromUTF8("ORMIX"))) return false;
        SetClientSize(DialogSize(351, 223));
        ui2_app_icon_picture_add(this, DialogPoint(13, 9));
        version_ = new wxStaticText(this, wxID_ANY, wxString(), DialogPoint(40, 10), DialogSize(121, 8));
        platform_ = new wxStaticText(this, wxID_ANY, wxString(), DialogPoint(165, 10), DialogSize(62, 8));
        notice_ = new wxStaticText(this, wxID_ANY, wxString(), DialogPoint(40, 25), DialogSize(300, 9));
        build_ = new wxStaticText(this, wxID_ANY, wxString(), DialogPoint(40, 74), DialogSize(200, 9));
        // The right edge, 7 + 336 = 343, lines up with the OK button's, 287 + 56. Without
        // wrapping, long lines stay whole and scroll sideways.
        acks_ = new wxTextCtrl(this, wxID_ANY, wxString(), DialogPoint(7, 113), DialogSize(336, 84),
                               wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL | wxTE_DONTWRAP);
        ok_ = new wxButton(this, wxID_OK, wxString(), DialogPoint(287, 204), DialogSize(56, 14));
        ok_->SetDefault();
        MouseButtonsEnd(false);
        // Called only once all the controls exist, because it uses their pointers without a test.
        OnInitDialog();
        return true;
    }

    void OnInitDialog() override
    {
        SetTitle(ui2_wx_text(strtab_load(23580)));
        build_->SetLabel(ui2_wx_text(strtab_load(16975)) + ui2_wx_text(str_build_info()));
        wxString version = ui2_wx_text(strtab_load(23600));
        // Plain text replacement instead of a format call, so another percent sign in the loaded
        // text cannot ask for a missing argument.
        version.Replace("%s", ui2_wx_text(str_program_version()));
        version_->SetLabel(version);
        wxString notice = ui2_wx_text(strtab_load(23588));
        notice.Replace("%d", wxString::Format("%d", fmt_year_now()));
        notice_->SetLabel(notice);
        platform_->SetLabel(ui2_wx_text(strtab_load(21414)));
        ok_->SetLabel(ui2_wx_text(strtab_load(24035)));
        std::u16string acks;
        // The result is not needed: the function clears the string first, so a missing resource
        // just leaves the box blank.
        ack_text_load(&acks);
        // The stored mark is no character to show.
        if (!acks.empty() && acks[0] == 0xfeff) acks.erase(0, 1);
        // A fixed-pitch face keeps the columns of the licence texts. Its character height,
        // the letters without the leading above them, is 10 pixels at 96 dots an inch: 7.5
        // points, which the toolkit draws at the display's own resolution and scale (a cell
        // of 10 pixels left the letters about 7 pixels high).
        acks_->SetFont(wxFont(wxFontInfo(10 * 72.0 / 96).Family(wxFONTFAMILY_MODERN).FaceName("Courier New")));
        acks_->ChangeValue(ui2_wx_text(acks.c_str()));
        acks_->SetInsertionPoint(0);  // the list from its first line
    }

private:
    ProjectModel* model_;
    // Null until CreateFromTemplate makes them; as child windows they are destroyed with the
    // dialog, not by a delete here.
    wxStaticText *version_ = nullptr, *platform_ = nullptr, *notice_ = nullptr, *build_ = nullptr;
    wxTextCtrl* acks_ = nullptr;
    wxButton* ok_ = nullptr;
};

}  // namespace

std::u16string app_resource_text(const char16_t* name, const char16_t* type)
{
    size_t size = 0;
    const unsigned char* p = nullptr;
    if (file_resource_load(name, type, lang_langid_get(), &size, &p, 0) != 0 || !p) return std::u16string();
    if (size >= 2 && p[0] == 0xff && p[1] == 0xfe) return utf16le(p + 2, size - 2);
    if (size >= 3 && p[0] == 0xef && p[1] == 0xbb && p[2] == 0xbf) {
        const char16_t* wide = str_utf8_to_wide_ring(reinterpret_cast<const char*>(p + 3), ptrdiff_t(size - 3));
        return wide ? std::u16string(wide) : std::u16string();
    }
    std::u16string text;
    // Each unsigned byte becomes the code unit of the same value, 0xE9 giving U+00E9, up to a zero
    // byte or the end.
    for (size_t i = 0; i < size && p[i]; ++i) text += char16_t(p[i]);
    return text;
}

int dlg_news_fixes_show() { return agb_news_dialog_run(1, u"NEWS_N_FIXES", u"TXT", 25728); }
int dlg_news_luxoren_show() { return agb_news_dialog_run(1, u"NEWS_LUXOREN", u"TXT", 25729); }

int ack_text_load(std::u16string* out)
{
    out->clear();
    size_t size = 0;
    const unsigned char* p = nullptr;
    // A missing or too short resource also returns 0, so callers can tell only by the empty
    // string.
    if (file_resource_load(u"ACKNOWLEDGEMENTS_VIEWER", u"TXT", 0, &size, &p, 1) != 0 || !p || size < 2) return 0;
    *out = utf16le(p, size);
    return 0;
}

int app_about_cmd(ProjectModel* model)
{
    if (!dlg_message_display_attached()) return 0;
    CAboutDlg dialog(model);
    dialog.DoModal();
    return 0;
}
