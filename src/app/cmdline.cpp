#include "app/cmdline.h"

#include "app/appopen.h"
#include "ui2/cmdarg.h"
#include "ui2/cmddefer.h"
#include "app/cmdexec.h"
#include "platform/dirs.h"
#include "core/eventlog.h"
#include "core/file.h"
#include "core/filetext.h"
#include "core/memheap.h"
#include "core/path.h"
#include "core/str.h"
#include "core/wbuf.h"
#include "model/header.h"
#include "ui2/msgpump.h"

namespace {

// The option name of an argument ("-name"), or null for a path.
const char16_t* option_name(const char16_t* arg) { return arg && arg[0] == u'-' ? arg + 1 : nullptr; }

bool is(const char16_t* name, const char16_t* a, const char16_t* b = nullptr)
{
    return str_compare(name, a, 1) == 0 || (b && str_compare(name, b, 1) == 0);
}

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

void app_command_line_pass1(int argc, const char16_t* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const char16_t* name = option_name(argv[i]);
        if (!name || !is(name, u"sd", u"SettingsDirectory") || i + 1 >= argc) continue;
        with_expanded(argv[++i], [](const char16_t* path) { dirs_settings_override_set(path); });
    }
}

namespace {

// Pass 2's walk over the arguments: each path to open and each header file in order, up
// to "-quit" (then true).
template <class OnPath, class OnHeader>
bool command_line_walk(int argc, const char16_t* const* argv, OnPath on_path, OnHeader on_header)
{
    for (int i = 1; i < argc; ++i) {
        const char16_t* name = option_name(argv[i]);
        if (!name) {
            with_expanded(argv[i], on_path);
            continue;
        }
        bool has_value = i + 1 < argc;
        if (is(name, u"quit")) return true;
        if (!has_value) continue;
        if (is(name, u"sd", u"SettingsDirectory") || is(name, u"RotMoniker")) {
            ++i;
        } else if (is(name, u"ProjectHeader")) {
            with_expanded(argv[++i], on_header);
        } else if (is(name, u"o", u"OpenFile")) {
            with_expanded(argv[++i], on_path);
        }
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
            if (first.empty() && is_project_path(path)) first = path;
        },
        [](const char16_t*) {});
    return first;
}

void app_open_by_extension(ProjectModel* model, const char16_t* path, int* opened)
{
    if (is_project_path(path)) {
        if (*opened) return;
        int asked_album = 0;
        if (app_open_project_path(model, path, &asked_album) >= 0) *opened = 1;
        return;
    }
    if (str_ends_with_nocase(path, u".ommat")) cmd_defer(APP_CMD_MATERIAL_LIBRARY, cmd_arg_make_text(path), 1);
}

int app_project_header_import(ProjectModel* model, const char16_t* path)
{
    EventField f[2] = {evlog_field_int('R', APP_EVENT_HEADER_IMPORT), evlog_field_text(path)};
    evlog_write(evlog_program(), 4, APP_EVENT_CATEGORY, 2, f);
    TextStream* ts = file_open_text_read(path);
    if (!ts) return 0;
    // One line a field, read into a buffer that starts on 256 units and grows as needed.
    char16_t storage[256];
    WideBuffer line;
    wbuf_init_borrowed(&line, storage, 256, 0);
    for (int field = 0; field < model_header_field_count(); ++field) {
        if (wbuf_read_line(&line, ts) != 0) break;
        const uint64_t n = wbuf_length(&line);
        if (n > 0 && wbuf_cstr(&line)[n - 1] == u'\r') wbuf_truncate(&line, n - 1);
        model_header_field_value_set(model, field, wbuf_cstr(&line));
    }
    wbuf_free(&line);
    file_text_close(ts);
    return 0;
}
