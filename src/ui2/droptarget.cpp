#include "ui2/droptarget.h"

#include <string>
#include <vector>

#include <wx/dnd.h>
#include <wx/app.h>
#include <wx/toplevel.h>

#include "ui2/cmdarg.h"
#include "ui2/cmddefer.h"
#include "ui2/uitext.h"
#include "core/path.h"

namespace {

constexpr int kOpenDropped = 43595;

const DropTargetHooks* lifetime_hooks = nullptr;

const char16_t* const open_extensions[] = {u".omo", u".omox", u".dwg", u".dxf", u".3ds", u".obj", u".skp",
                                            u".stl", u".asp", u".dgm", u".json", u".xml", u".txt"};
const char16_t* const image_extensions[] = {u".png", u".jpg", u".tif", u".bmp"};

template <size_t N>
bool ends_with_any(const char16_t* path, const char16_t* const (&list)[N])
{
    for (const char16_t* e : list)
        if (str_ends_with_nocase(path, e)) return true;
    return false;
}

// Only local files reach the program: wx gives file names for file:// items alone.
class OmDropTarget : public wxFileDropTarget {
public:
    OmDropTarget()
    {
        if (lifetime_hooks && lifetime_hooks->add) lifetime_hooks->add();
    }
    ~OmDropTarget() override
    {
        if (lifetime_hooks && lifetime_hooks->release) lifetime_hooks->release();
    }

    wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult) override { return wxDragCopy; }

    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override
    {
        std::vector<std::u16string> paths;
        for (const wxString& n : names) paths.push_back(ui2_path_from_wx(n));
        std::vector<const char16_t*> pointers;
        for (const std::u16string& p : paths) pointers.push_back(p.c_str());
        // Only a classified file is accepted; a failure is not reported as a drop.
        if (drop_files_classify(int(pointers.size()), pointers.data(), 0) <= 0) return false;
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr)) top->Raise();
        return true;
    }
};

}  // namespace

int drop_files_classify(int count, const char16_t* const* paths, int test_only)
{
    if (count != 1 || !paths || !paths[0] || !paths[0][0]) return DROP_NONE;
    const char16_t* path = paths[0];
    for (const char16_t* p = path; *p; ++p)
        if (p - path >= 260) return DROP_NONE;
    if (ends_with_any(path, open_extensions)) {
        if (test_only) return DROP_OPEN;
        CmdArg* arg = cmd_arg_make_text(path);
        if (!arg) return -1;
        cmd_defer(kOpenDropped, arg, 1);
        return DROP_OPEN;
    }
    return ends_with_any(path, image_extensions) ? DROP_IMAGE : DROP_NONE;
}

const DropTargetHooks* ui2_drop_target_hooks_set(const DropTargetHooks* hooks)
{
    const DropTargetHooks* previous = lifetime_hooks;
    lifetime_hooks = hooks;
    return previous;
}

wxDropTarget* ui2_drop_target_new() { return new OmDropTarget; }
