// The language command: choose, store, select, and refresh what shows texts.
#include "app/langcmd.h"

#include "app/cmdexec.h"
#include "appearance/linetype.h"
#include "core/eventlog.h"
#include "interaction/viewredraw.h"
#include "platform/language.h"
#include "ui2/dlglang.h"
#include "ui2/framemode.h"

int lang_switch_command(ProjectModel* model)
{
    int id = 0, command = 0;
    if (dlg_language_choose(model, lang_langid_get(), &id, &command) != 0 || command == 0) return 0;
    // A choice that cannot be stored still holds until the program ends.
    if (lang_langid_store(command)) lang_select();
    else lang_select_id(lang_by_command(command, nullptr));
    EventField f[3] = {evlog_field_text(u"Language has changed"), evlog_field_text(lang_name_get(id, 0)),
                       evlog_field_int('i', lang_langid_get())};
    evlog_write(evlog_program(), 4, APP_EVENT_CATEGORY, 3, f);
    // The menus, the header bars and the tree bar's title take the new texts at once, and
    // so do the texts the views draw (the broadcast invalidates the main frame too).
    ui2_frame_menu_rebuild(ui2_main_frame_get());
    linetype_default_names_set();
    view_redraw_all(model);
    view_refresh_all();
    return 0;
}
