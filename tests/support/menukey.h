// What the toolkit's menu shows for a menu item's key, for the test binaries that link
// wx on GTK.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include <wx/menuitem.h>

// What the toolkit's menu shows for an item's key: the name of the accelerator its widget
// carries, as the menu's key label writes it; "" without one.
inline std::string menu_key_shown(wxMenuItem* item)
{
    GtkWidget* widget = item ? item->GetMenuItem() : nullptr;
    if (!widget) return "";
    std::string shown;
    GList* closures = gtk_widget_list_accel_closures(widget);
    for (GList* c = closures; c && shown.empty(); c = c->next) {
        auto* closure = static_cast<GClosure*>(c->data);
        GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
        GtkAccelKey* key = group ? gtk_accel_group_find(
                                       group, [](GtkAccelKey*, GClosure* found, gpointer wanted) -> gboolean {
                                           return found == wanted;
                                       },
                                       closure)
                                 : nullptr;
        if (!key) continue;
        gchar* label = gtk_accelerator_get_label(key->accel_key, GdkModifierType(key->accel_mods));
        shown = label;
        g_free(label);
    }
    g_list_free(closures);
    return shown;
}
