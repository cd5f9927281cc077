/*
 * Keeps the registered set-ups and the locale folder in function-local statics shared by the
 * functions below. The folder path stays empty until process_start_locales has set LOCPATH, and
 * until then test_locale_make answers false. Afterwards it compiles into that folder under a lock,
 * with one attempt for each name, and judges success by the file it finds.
 */
#include "support/processstart.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "core/env.h"
#include "support/localedef.h"
#include "support/scratchdir.h"

namespace {

// A local static is built on first use, so ProcessStart objects in other source files can register
// whatever the order of static construction.
std::vector<void (*)()>& starts()
{
    static std::vector<void (*)()> list;
    return list;
}

std::filesystem::path& locale_folder()
{
    static std::filesystem::path folder;
    return folder;
}

void locale_folder_remove()
{
    std::error_code ec;
    if (!locale_folder().empty()) std::filesystem::remove_all(locale_folder(), ec);
}

}  // namespace

ProcessStart::ProcessStart(void (*start)()) { starts().push_back(start); }

void process_start_run()
{
    for (void (*start)() : starts()) start();
}

void process_start_locales()
{
    const std::filesystem::path folder = scratch_dir_make("ormix_locales");
    if (folder.empty()) return;
    if (!env_start_set("LOCPATH", folder.c_str())) {
        std::fprintf(stderr, "LOCPATH set too late: a thread runs already\n");
        std::abort();
    }
    locale_folder() = folder;
    // Registered after the path static was first used, so at exit the handler runs before that
    // path is destroyed.
    std::atexit(locale_folder_remove);
}

const std::filesystem::path& test_locale_folder() { return locale_folder(); }

bool test_locale_make(const char* name)
{
    static std::mutex lock;
    static std::set<std::string> made;
    const std::lock_guard<std::mutex> hold(lock);
    if (locale_folder().empty() || !name) return false;
    const std::filesystem::path dir = locale_folder() / (std::string(name) + ".UTF-8");
    if (made.count(name) == 0) {
        // localedef warns with status 1 and still writes the locale.
        (void)locale_compile(locale_folder(), name);
        made.insert(name);
    }
    return std::filesystem::exists(dir / "LC_NUMERIC");
}
