#include "interaction/viewsetup.h"

#include "geometry/oglview.h"
#include "model/options.h"
#include "interaction/viewhist.h"
#include "interaction/viewmsg.h"
#include "interaction/viewwin.h"
#include "ogl2/ogldisprec.h"

void view_display_flag_4096_set(int on) { view_render_flag_set(nullptr, RENDER_GRID, on); }

int view_record_from_saved(int view_count, const ViewRecord* saved, ViewRecord* out)
{
    if (view_count < 0 || view_count > 5) return -1;
    int kinds[5];
    ogl2_view_kinds_default(kinds);
    for (int i = 0; i < 5; ++i) {
        if (i < view_count) {
            out[i] = saved[i];
        } else {
            ogl2_view_record_init(&out[i]);
            out[i].kind = kinds[i];
        }
    }
    return 0;
}

void view_record_send(void* window, int layout, const ViewRecord* records)
{
    ViewWindow* w = view_window_of(window);
    ViewHistoryEntry* entry;
    if (!w || view_history_entry_make(layout, records, &entry) < 0) return;
    view_history_entry_apply(w, entry);
    view_history_entry_free(entry);
}

void view_saved_restore(ProjectModel* model, int view_count, const ViewRecord* views)
{
    ViewRecord records[5];
    if (view_record_from_saved(view_count, views, records) < 0) return;
    // The saved windows are fitted again to the model when shown.
    for (ViewRecord& r : records) r.flags = 36;
    view_record_send(ui2_main_view_hwnd_get(), opt_view_layout_mode_get(model) == 2 ? 2 : 1, records);
}
