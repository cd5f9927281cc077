// Texture search below the texture folder and in the "textur.hst" folders, and the
// list of names searched in vain.
#include "appearance/texsearch.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/dirs.h"
#include "core/enc.h"
#include "core/eventlog.h"
#include "core/file.h"
#include "core/filenative.h"
#include "core/memheap.h"
#include "core/path.h"
#include "core/str.h"

namespace {

// Finds a picture again by its bare file name when its stored path leads nowhere.
// tex_resolve_missing cuts the name off the path and hands it to tex_search_history, which walks
// the texture folder's tree and then tries the folders listed in textur.hst. A path that fails
// both goes into the missing list, which ends later requests for it early. That list and the
// places pointer are globals without a lock, which is why calls must stay on one thread.
constexpr size_t kSlotUnits = 780;

// Rows 1 to count are in use and row 0 stays empty, so slots must be at least count + 1.
struct MissingList {
    int count;
    int slots;
    char16_t (*paths)[kSlotUnits];  // 1-based
};
MissingList missing;

const char16_t* no_history_folder(int k) { return k == 0 ? dirs_machine_settings_folder() : dirs_install_folder(0); }
const TexSearchPlaces program_places = {file_library_folder, no_history_folder, 0, 0};
const TexSearchPlaces* places = &program_places;

void event(int number, int level, const char16_t* text)
{
    EventField f[2] = {evlog_field_int('R', number), evlog_field_text(text)};
    evlog_write(evlog_program(), level, TEX_EVENT_CATEGORY, 2, f);
}

// The result points into path, so it lasts only as long as that buffer is unchanged;
// "pics/oak.jpg" gives "oak.jpg".
const char16_t* name_of(const char16_t* path)
{
    const char16_t* name = path;
    for (const char16_t* p = path; *p; ++p)
        if (file_is_separator(*p)) name = p + 1;
    return name;
}

std::u16string joined(const std::u16string& folder, const char16_t* name)
{
    std::u16string out = folder;
    if (!out.empty() && !file_is_separator(out.back())) out += u'/';
    return out + name;
}

bool copy_out(char16_t* path, size_t capacity, const std::u16string& found)
{
    // The extra unit is the terminator: a path of 3 units needs a capacity of 4. When it does not
    // fit, the buffer is left untouched.
    if (found.size() + 1 > capacity) return false;
    std::memcpy(path, found.c_str(), (found.size() + 1) * sizeof(char16_t));
    return true;
}

}  // namespace

const TexSearchPlaces* tex_search_places_set(const TexSearchPlaces* p)
{
    const TexSearchPlaces* old = places;
    // places is never null after this. The struct is not copied, so it must outlive its use here.
    places = p ? p : &program_places;
    return old;
}

int tex_search_folder(char16_t* path, size_t capacity, const char16_t* folder, const char16_t* name, int step_limit,
                      int file_limit)
{
    namespace fs = std::filesystem;
    if (!name || !*name) return -8003;
    // The walk stays on names the file system gave: only the start is a stored path.
    struct Level {
        fs::path folder;
        fs::directory_iterator it;
    };
    // Each level keeps its half-read listing, so the walk can go on with the siblings after a
    // subfolder is finished.
    std::vector<Level> stack;
    int steps = 0, files = 0;
    const fs::path file_name = fs::path(enc_path_bytes_from_wide(name));
    fs::path current = file_native_path(folder);
    std::error_code ec;
    for (;;) {
        // A new folder: the file itself, then its listing.
        const fs::path candidate = current / file_name;
        if (fs::is_regular_file(candidate, ec)) {
            const std::u16string found = enc_wide_from_path_bytes(candidate.string());
            // A file that is found but does not fit the buffer is reported like one not in the
            // tree.
            return copy_out(path, capacity, found) ? 1 : -8010;
        }
        if (steps >= step_limit) return -8018;
        fs::directory_iterator it(current, ec);
        if (ec) return -ec.value();
        stack.push_back({current, std::move(it)});
        bool descended = false;
        while (!stack.empty() && !descended) {
            Level& top = stack.back();
            if (top.it == fs::directory_iterator()) {
                stack.pop_back();
                if (++steps >= step_limit) return -8018;
                continue;
            }
            const fs::directory_entry entry = *top.it;
            // The entry is copied first because advancing changes what the iterator refers to.
            // Advancing before the descent makes this level resume at the next sibling instead of
            // entering the same folder again.
            top.it.increment(ec);
            if (ec) return -ec.value();
            if (!entry.is_directory(ec)) {
                if (++files >= file_limit) return -8018;
                continue;
            }
            // Entering a subfolder costs a step and finishing any folder costs another. A start
            // folder with one subfolder thus takes three steps in a vain search, and a limit of 3
            // ends it with -8018 instead of -8010.
            if (++steps >= step_limit) return -8018;
            current = entry.path();
            descended = true;
        }
        if (!descended) return -8010;
    }
}

int tex_search_user_folder(char16_t* path, size_t capacity, const char16_t* name, const char16_t* folder)
{
    try {
        return tex_search_folder(path, capacity, folder, name,
                                 places->step_limit > 0 ? places->step_limit : TEX_SEARCH_STEP_LIMIT,
                                 places->file_limit > 0 ? places->file_limit : TEX_SEARCH_FILE_LIMIT);
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes a code, so callers treat it as one more failed search.
        return -8001;
    }
}

int tex_search_user_folders(int, char16_t* path, size_t capacity, const char16_t* name)
{
    const char16_t* folder = places->texture_folder();
    if (!folder || !*folder) return -8003;
    const int rc = tex_search_user_folder(path, capacity, name, folder);
    if (rc == -8018) event(TEX_EVENT_LIMIT, 2, folder);
    return rc;
}

int tex_search_history(char16_t* path, size_t capacity, const char16_t* name)
{
    // Any negative code, a reached limit included, just moves the search on to textur.hst.
    if (tex_search_user_folders(0, path, capacity, name) >= 0) return 0;
    TextStream* ts = nullptr;
    // Only the first textur.hst that opens is read; the second folder is not tried when the name
    // is missing from the first.
    for (int k = 0; k < 2 && !ts; ++k) {
        const char16_t* folder = places->history_folder(k);
        if (folder && *folder) ts = file_open_text_read(joined(folder, u"textur.hst").c_str());
    }
    if (!ts) return -1;
    int rc = -1;
    char16_t line[2048];
    while (rc != 0 && file_text_read_line(ts, line, 2048) >= 0) {
        str_trim_in_place(line);
        // An empty line would join to the bare name and test it against the current directory.
        if (!line[0]) continue;
        const std::u16string candidate = joined(line, name);
        // A candidate too long for the buffer is skipped, and the next line gets its turn.
        if (candidate.size() + 1 <= capacity && file_exists(candidate.c_str())) rc = copy_out(path, capacity, candidate) ? 0 : -1;
    }
    file_text_close(ts);
    return rc;
}

int tex_resolve_missing(char16_t* path, size_t capacity)
{
    if (!path || !path[0]) return -1;
    event(TEX_EVENT_SEARCH, 4, path);
    if (tex_missing_list_has(path) != 0) return -1;
    const std::u16string kept = path;
    // Copied, because name_of points into the very buffer that the search writes its result to.
    const std::u16string name = name_of(path);
    if (tex_search_history(path, capacity, name.c_str()) == 0) {
        event(TEX_EVENT_FOUND, 4, path);
        return 0;
    }
    copy_out(path, capacity, kept);
    tex_missing_list_add(kept.c_str());
    return -1;
}

int tex_missing_list_has(const char16_t* path)
{
    for (int i = 1; i <= missing.count; ++i)
        if (str_compare(missing.paths[i], path, 0) == 0) return -1;
    return 0;
}

void tex_missing_list_add(const char16_t* path)
{
    // Row 0 is never filled, so space runs out one entry early: the slots grow 0, 2, 4, 8. If the
    // allocation fails, the list stays as it was and the path is simply not remembered.
    if (missing.count + 1 >= missing.slots) {
        const int slots = missing.slots < 2 ? 2 : missing.slots * 2;
        auto* grown = static_cast<char16_t(*)[kSlotUnits]>(mem_heap_realloc(missing.paths, size_t(slots) * sizeof *missing.paths));
        if (!grown) return;
        missing.paths = grown;
        missing.slots = slots;
    }
    str_copy_bounded(missing.paths[++missing.count], path, kSlotUnits);
}

void tex_missing_list_clear()
{
    mem_heap_free(missing.paths);
    // Zeroing the pointer and both counts lets the next add start from an empty list.
    missing = MissingList{};
}
