#include "app/cmdline.h"

#include "app/appopen.h"
#include "ui2/cmdarg.h"
#include "ui2/cmddefer.h"
#include "app/cmdexec.h"
#include "platform/dirs.h"
#include "core/eventlog.h"
#include "core/enc.h"
#include "core/file.h"
#include "core/filenative.h"
#include "core/filetext.h"
#include "core/memheap.h"
#include "core/path.h"
#include "core/str.h"
#include "model/dlgmsg.h"
#include "model/header.h"
#include "platform/strtab.h"
#include "ui2/msgpump.h"

#include <cstdio>

namespace {

struct OptionName {
    const char16_t* name;
    AppOption option;
};
const OptionName option_names[] = {
    {u"sd", APP_OPTION_SETTINGS},    {u"SettingsDirectory", APP_OPTION_SETTINGS},
    {u"ProjectHeader", APP_OPTION_HEADER}, {u"o", APP_OPTION_OPEN},
    {u"OpenFile", APP_OPTION_OPEN},  {u"RotMoniker", APP_OPTION_MONIKER},
    {u"pt", APP_OPTION_PT},          {u"quit", APP_OPTION_QUIT},
};

// Runs fn on the expanded argument; a path that cannot be expanded is skipped.
template <class Fn>
void with_expanded(const char16_t* arg, Fn fn)
{
    char16_t* path = dirs_path_expand(arg);
    if (!path) return;
    fn(path);
    mem_heap_free(path);
}

}  // namespace

AppOption app_option_of(const char16_t* arg)
{
    if (!arg || arg[0] != u'-') return APP_OPTION_PATH;
    if (str_compare(arg, u"--", 0) == 0) return APP_OPTION_END;
    for (const OptionName& o : option_names)
        if (str_compare(arg + 1, o.name, 1) == 0) return o.option;
    return APP_OPTION_UNKNOWN;
}

int app_option_takes_value(AppOption option)
{
    return option == APP_OPTION_SETTINGS || option == APP_OPTION_HEADER || option == APP_OPTION_OPEN ||
           option == APP_OPTION_MONIKER;
}

void app_command_line_pass1(int argc, const char16_t* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const AppOption option = app_option_of(argv[i]);
        if (option == APP_OPTION_END) return;
        if (option != APP_OPTION_SETTINGS || i + 1 >= argc) continue;
        with_expanded(argv[++i], [](const char16_t* path) { dirs_settings_override_set(path); });
    }
}

namespace {

// Pass 2's walk over the arguments: each path to open and each header file in order, up
// to "-quit" (then true).
template <class OnPath, class OnHeader>
bool command_line_walk(int argc, const char16_t* const* argv, OnPath on_path, OnHeader on_header)
{
    bool paths_only = false;
    for (int i = 1; i < argc; ++i) {
        const AppOption option = paths_only ? APP_OPTION_PATH : app_option_of(argv[i]);
        if (option == APP_OPTION_PATH) with_expanded(argv[i], on_path);
        if (option == APP_OPTION_END) paths_only = true;
        if (option == APP_OPTION_QUIT) return true;
        if (!app_option_takes_value(option) || i + 1 >= argc) continue;
        ++i;
        if (option == APP_OPTION_HEADER) with_expanded(argv[i], on_header);
        if (option == APP_OPTION_OPEN) with_expanded(argv[i], on_path);
    }
    return false;
}

const char16_t* const project_kinds[] = {u".omo", u".omox", u".omov", u".omplot", u".omlist"};

bool is_project_path(const char16_t* path)
{
    for (const char16_t* ext : project_kinds)
        if (str_ends_with_nocase(path, ext)) return true;
    return false;
}

}  // namespace

void app_command_line_pass2(ProjectModel* model, int argc, const char16_t* const* argv)
{
    int opened = 0;
    auto open = [&](const char16_t* path) { app_open_by_extension(model, path, &opened); };
    auto header = [&](const char16_t* path) { app_project_header_import(model, path); };
    if (command_line_walk(argc, argv, open, header)) msgpump_quit_post(0);
}

std::u16string app_command_line_first_project(int argc, const char16_t* const* argv)
{
    std::u16string first;
    command_line_walk(
        argc, argv,
        [&](const char16_t* path) {
            if (first.empty() && is_project_path(path) && file_native_exists(path)) first = path;
        },
        [](const char16_t*) {});
    return first;
}

namespace {

// One line on stderr for a project that did not open: the message the open showed (its
// lines joined) and the path, for a user who started the program from a terminal.
void open_failure_report(const char16_t* path, int serial_before)
{
    std::u16string line;
    const int n = dlg_message_count();
    if (dlg_message_serial() != serial_before && n > 0) line = dlg_message_at(n - 1)->text;
    if (line.empty()) line = strtab_load(APP_MSG_FILE_UNREADABLE);
    for (char16_t& c : line)
        if (c == u'\n') c = u' ';
    const std::u16string shown = path;
    if (line.size() < shown.size() || line.compare(line.size() - shown.size(), shown.size(), shown) != 0)
        line += u" " + shown;
    std::fprintf(stderr, "ormix-viewer: %s\n", enc_utf8_from_wide(line.c_str()).c_str());
}

// The open of a typed path: one that is not there exactly as typed is not found.
int open_typed_project(ProjectModel* model, const char16_t* path)
{
    if (!file_native_exists(path)) {
        dlg_message_path_show(APP_MSG_FILE_NOT_FOUND, path, nullptr);
        return -8006;
    }
    int asked_album = 0;
    return app_open_project_path(model, path, &asked_album);
}

}  // namespace

void app_open_by_extension(ProjectModel* model, const char16_t* path, int* opened)
{
    if (is_project_path(path)) {
        if (*opened) return;
        const int serial = dlg_message_serial();
        if (open_typed_project(model, path) >= 0) *opened = 1;
        else open_failure_report(path, serial);
        return;
    }
    if (str_ends_with_nocase(path, u".ommat")) cmd_defer(APP_CMD_MATERIAL_LIBRARY, cmd_arg_make_text(path), 1);
}

int app_project_header_import(ProjectModel* model, const char16_t* path)
{
    EventField f[2] = {evlog_field_int('R', APP_EVENT_HEADER_IMPORT), evlog_field_text(path)};
    evlog_write(evlog_program(), 4, APP_EVENT_CATEGORY, 2, f);
    TextStream* ts = file_native_exists(path) ? file_open_text_read(path) : nullptr;
    if (!ts) return 0;
    // One line a field. A field keeps 63 characters: only those are kept of a line and the
    // rest of it is skipped, so that a file of one endless line costs no memory.
    char16_t line[64];
    for (int field = 0; field < model_header_field_count(); ++field) {
        if (file_text_read_line(ts, line, sizeof line / sizeof line[0]) < 0) break;
        model_header_field_value_set(model, field, line);
    }
    file_text_close(ts);
    return 0;
}
