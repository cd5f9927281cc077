// A plain top-level window in place of the main frame, until the frame with its bars
// and views lands: it carries the title and the workspace mode.
#include "ui2/framemode.h"

#include <wx/frame.h>

#include "core/enc.h"
#include "ui2/droptarget.h"

struct Ui2MainFrame : wxFrame {
    Ui2MainFrame() : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(str_wide_to_utf8_ring(ui2_app_title_get(), -1)))
    {
    }
};

namespace {
Ui2MainFrame* main_frame = nullptr;
int workspace_mode = 1;
}  // namespace

Ui2MainFrame* ui2_main_frame_get() { return main_frame; }
int ui2_frame_mode_get(Ui2MainFrame*) { return workspace_mode; }
void ui2_frame_mode_set(Ui2MainFrame*, int mode) { workspace_mode = mode; }

int ui2_main_frame_create(ProjectModel*)
{
    if (!main_frame) {
        main_frame = new Ui2MainFrame;
        main_frame->SetDropTarget(ui2_drop_target_new());
    }
    return 0;
}

void ui2_main_frame_show()
{
    if (main_frame) main_frame->Show();
}

void ui2_main_frame_destroy()
{
    if (main_frame) main_frame->Destroy();
    main_frame = nullptr;
}

const char16_t* ui2_app_title_get() { return u"ORMIX Viewer"; }

void ui2_main_frame_text_set(const char16_t* text)
{
    if (main_frame) main_frame->SetTitle(wxString::FromUTF8(str_wide_to_utf8_ring(text ? text : u"", -1)));
}
