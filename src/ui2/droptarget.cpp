#include "ui2/droptarget.h"

#include <cstring>
#include <string>
#include <vector>

#include <wx/dnd.h>
#include <wx/app.h>
#include <wx/toplevel.h>

#include <gtk/gtk.h>

#include "ui2/cmdarg.h"
#include "ui2/cmddefer.h"
#include "ui2/uitext.h"
#include "core/enc.h"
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

// The paths of a dragged file list (wide), and pointers to them for the classification.
struct DroppedPaths {
    std::vector<std::u16string> paths;
    std::vector<const char16_t*> pointers;
    // A file name as the file system's bytes, kept byte for byte.
    void add(const char* bytes) { paths.push_back(enc_wide_from_path_bytes(bytes)); }
    int classify(int test_only)
    {
        pointers.clear();
        for (const std::u16string& p : paths) pointers.push_back(p.c_str());
        return drop_files_classify(int(pointers.size()), pointers.data(), test_only);
    }
};

// Only local files reach the program: wx gives file names for file:// items alone. The
// toolkit hands a drop target its data only at the drop, so while a drag is over the
// window the target asks for the file list itself and shows the copy cursor only for
// what a drop would open (one file of a kind the viewer takes), "no drop" otherwise.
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

    // Connects the drag handlers ahead of the toolkit's own, then registers the target.
    void Attach(wxWindow* window)
    {
        GtkWidget* widget = window->GetConnectWidget();
        g_signal_connect(widget, "drag-motion", G_CALLBACK(on_motion), this);
        g_signal_connect(widget, "drag-data-received", G_CALLBACK(on_data), this);
        g_signal_connect(widget, "drag-leave", G_CALLBACK(on_leave), this);
        window->SetDropTarget(this);
    }

    wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult) override { return state_ > 0 ? wxDragCopy : wxDragNone; }

    // A drop before the file list was seen is refused: its data would be taken for it.
    bool OnDrop(wxCoord x, wxCoord y) override
    {
        const bool take = !awaiting_ && state_ > 0;
        Forget();
        return take && wxFileDropTarget::OnDrop(x, y);
    }

    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override
    {
        DroppedPaths dropped;
        for (const wxString& n : names) dropped.paths.push_back(ui2_path_from_wx(n));
        // Only a classified file is accepted; a failure is not reported as a drop.
        if (dropped.classify(0) <= 0) return false;
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr)) top->Raise();
        return true;
    }

private:
    void Forget()
    {
        context_ = nullptr;
        awaiting_ = false;
        left_ = false;
        state_ = DROP_NONE;
    }

    void Status(GdkDragContext* context, guint time) const
    {
        gdk_drag_status(context, state_ > 0 ? GDK_ACTION_COPY : GdkDragAction(0), time);
    }

    // The first motion of a drag asks for its file list; until it comes, "no drop".
    static gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time, OmDropTarget* self)
    {
        if (context != self->context_ || self->left_) {
            self->Forget();
            self->context_ = context;
            const GdkAtom uris = gdk_atom_intern_static_string("text/uri-list");
            for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next)
                if (GDK_POINTER_TO_ATOM(t->data) == uris) self->awaiting_ = true;
            if (self->awaiting_) gtk_drag_get_data(widget, context, uris, time);
        }
        self->Status(context, time);
        return TRUE;
    }

    // The file list asked for while dragging is classified here and kept from the
    // toolkit, which would take it for a drop.
    static void on_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
                        guint time, OmDropTarget* self)
    {
        if (!self->awaiting_ || context != self->context_) return;
        g_signal_stop_emission_by_name(widget, "drag-data-received");
        self->awaiting_ = false;
        DroppedPaths dragged;
        if (gchar** uris = gtk_selection_data_get_uris(data)) {
            for (gchar** u = uris; *u; ++u) {
                gchar* file = g_filename_from_uri(*u, nullptr, nullptr);
                // An item that is no local file makes the list one the viewer does not open.
                dragged.add(file ? file : "");
                g_free(file);
            }
            g_strfreev(uris);
        }
        self->state_ = dragged.classify(1);
        self->Status(context, time);
    }

    // The toolkit leaves before it drops, so the classification stays for the drop; a
    // drag that comes back asks again.
    static void on_leave(GtkWidget*, GdkDragContext* context, guint, OmDropTarget* self)
    {
        if (context == self->context_) self->left_ = true;
    }

    GdkDragContext* context_ = nullptr;
    bool awaiting_ = false;
    bool left_ = false;
    int state_ = DROP_NONE;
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

void ui2_drop_target_attach(wxWindow* window) { (new OmDropTarget)->Attach(window); }
