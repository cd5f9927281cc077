/*
 * Disables a dialog's child windows for a while and later gives back the states they had.
 * Disabling records each descendant's own state in a heap block, and enabling walks the dialog
 * afresh and matches the windows by address. A non-null block means that states are saved.
 */
#include "ui2/graceful.h"

#include <unordered_map>
#include <vector>

#include <wx/window.h>

#include "core/memheap.h"
#include "ui2/autodlg.h"

namespace {

void descendants(wxWindow* parent, std::vector<wxWindow*>* out)
{
    for (wxWindow* child : parent->GetChildren()) {
        // A top-level child is skipped together with everything below it.
        if (child->IsTopLevel()) continue;
        out->push_back(child);
        descendants(child, out);
    }
}

int disable(Ui2GracefulDisable* g, wxWindow* dialog)
{
    std::vector<wxWindow*> windows;
    descendants(dialog, &windows);
    // The extra entry keeps the size above zero, so a dialog without children does not ask for an
    // empty block.
    auto* saved = static_cast<GracefulSaved*>(mem_heap_malloc((windows.size() + 1) * sizeof(GracefulSaved)));
    if (!saved) return 0;
    // IsThisEnabled reads the window's own flag, not its parents', and the states are recorded
    // before the first window is disabled.
    for (size_t i = 0; i < windows.size(); ++i) saved[i] = {windows[i], windows[i]->IsThisEnabled() ? 1 : 0};
    for (wxWindow* w : windows)
        if (w->IsThisEnabled()) w->Enable(false);
    g->saved = saved;
    g->count = int(windows.size());
    return 1;
}

void enable(Ui2GracefulDisable* g, wxWindow* dialog)
{
    // Only windows that exist now are looked up.
    std::unordered_map<wxWindow*, int> was;
    // Forgotten windows share the null key, which no descendant matches.
    for (int i = 0; i < g->count; ++i) was[g->saved[i].window] = g->saved[i].enabled;
    std::vector<wxWindow*> windows;
    descendants(dialog, &windows);
    for (wxWindow* w : windows) {
        auto it = was.find(w);
        if (it != was.end() && it->second) w->Enable(true);
    }
    ui2_graceful_free(g);
}

}  // namespace

int ui2_graceful_apply(Ui2GracefulDisable* g, wxWindow* dialog, int enable_flag)
{
    if (!g || !dialog) return 0;
    if (!enable_flag && !g->saved && !disable(g, dialog)) return 0;
    if (enable_flag && g->saved) enable(g, dialog);
    g->close_allowed = enable_flag != 0;
    return 1;
}

void ui2_graceful_free(Ui2GracefulDisable* g)
{
    if (!g) return;
    mem_heap_free(g->saved);
    g->saved = nullptr;
    g->count = 0;
}

void ui2_graceful_forget(Ui2GracefulDisable* g, const wxWindow* window)
{
    for (int i = 0; g && i < g->count; ++i)
        if (g->saved[i].window == window) g->saved[i].window = nullptr;
}

int ui2_window_graceful(void* window, int enable_flag)
{
    auto* dialog = dynamic_cast<Ui2AutoDialog*>(static_cast<wxWindow*>(window));
    return dialog ? dialog->Graceful(enable_flag) : 0;
}
