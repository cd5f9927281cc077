/*
 * Collects the pixbufs of the bundle's valid icons into a list and hands it to GTK.
 */
#include "app/appicon.h"

#include <gtk/gtk.h>
#include <wx/iconbndl.h>

#include "ui2/appicon.h"

int app_default_icon_set()
{
    const wxIconBundle icons = ui2_app_icon_load();
    GList* list = nullptr;
    for (size_t i = 0; i < icons.GetIconCount(); ++i) {
        const wxIcon icon = icons.GetIconByIndex(i);
        if (GdkPixbuf* pixbuf = icon.IsOk() ? icon.GetPixbuf() : nullptr) list = g_list_append(list, pixbuf);
    }
    if (!list) return 0;
    // GTK takes its own references.
    gtk_window_set_default_icon_list(list);
    // Frees only the list cells; the pixbufs still belong to the wx icons.
    g_list_free(list);
    return 1;
}
