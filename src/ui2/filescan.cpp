/*
 * Lists a folder's matching files on a worker thread and passes them to a window in batches tagged
 * with the scan's id. A batch has one owner at a time: the scan while filling it, then the posted
 * event, then the receiver, which frees it. The entry functions compare, copy and clear records
 * that own their path string, and the merge function uses them to add a current batch to a plain
 * list without duplicates.
 */
#include "ui2/filescan.h"

#include <atomic>
#include <dirent.h>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>

#include "core/enc.h"
#include "core/memheap.h"
#include "core/str.h"
#include "platform/workpool.h"

wxDEFINE_EVENT(UI2_EVT_FILE_BATCH, wxThreadEvent);

namespace {

std::atomic<int> scan_counter{0};

// Names as the file system's bytes (conversions without shared state: the scans run on
// worker threads).
std::string utf8(const std::u16string& s) { return enc_path_bytes_from_wide(s.c_str(), ptrdiff_t(s.size())); }
std::u16string wide(const char* s) { return enc_wide_from_path_bytes(s); }

bool is_separator(char16_t c) { return c == u'/' || c == u'\\'; }

// The event carries a bare pointer and would not free the batch itself, so this function goes
// along with the post to release it.
void batch_discard(wxEvent* event) { file_batch_free(static_cast<wxThreadEvent*>(event)->GetPayload<FileBatch*>()); }

// Hands a batch to the window; the event owns it from here.
void send(const Ui2PostRef& window, FileBatch* batch)
{
    auto* event = new wxThreadEvent(UI2_EVT_FILE_BATCH);
    event->SetPayload(batch);
    ui2_post(window, event, batch_discard);
}

void scan(std::u16string folder, std::string pattern, const Ui2PostRef& window, int scan_id)
{
    const std::string dir_path = utf8(folder);
    DIR* dir = opendir(dir_path.c_str());
    // A folder that cannot be opened sends no batch, so the window gets no sign of it.
    if (!dir) return;
    auto* batch = new FileBatch{4, scan_id, {}};
    bool failed = false;
    while (dirent* e = readdir(dir)) {
        if (fnmatch(pattern.c_str(), e->d_name, FNM_CASEFOLD) != 0) continue;
        const std::string full = dir_path + "/" + e->d_name;
        struct stat st;
        // stat follows links, so a link to a folder is skipped like a folder, and a dangling link
        // is skipped too.
        if (stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        FileEntry entry{4, 0, 0, nullptr};
        const std::u16string path = folder + u"/" + wide(e->d_name);
        if (str_set_copy(&entry.path, path.c_str()) < 0) {
            failed = true;
            break;
        }
        batch->entries.push_back(entry);
        // 300 matching files arrive as batches of 128, 128 and 44; with exactly 128, the empty
        // second batch is freed below.
        if (batch->entries.size() == FILE_BATCH_MAX) {
            send(window, batch);
            batch = new FileBatch{4, scan_id, {}};
        }
    }
    closedir(dir);
    // After a failed path copy the partial batch is dropped, but full batches already sent stay
    // valid.
    if (!failed && !batch->entries.empty())
        send(window, batch);
    else
        file_batch_free(batch);
}

}  // namespace

void file_batch_free(FileBatch* batch)
{
    if (!batch) return;
    for (FileEntry& e : batch->entries) file_entry_clear(&e);
    delete batch;
}

int file_scan_async(const char16_t* folder, const char16_t* pattern, const Ui2PostRef& window, int* scan_id)
{
    // Trailing separators are dropped, so "/a//" becomes "/a", while a lone "/" is kept.
    std::u16string dir = folder ? folder : u"";
    while (dir.size() > 1 && is_separator(dir.back())) dir.pop_back();
    const int id = ++scan_counter;
    const std::string glob = utf8(pattern && pattern[0] ? pattern : u"*");
    // The lambda holds its own copies of the strings and the address, since it can outlive this
    // call. The caller's scan id is written only once the work is queued.
    if (work_pool_submit([dir, glob, window, id] { scan(dir, glob, window, id); }, 0) < 0) return -8001;
    *scan_id = id;
    return 3;
}

int file_entry_compare(const FileEntry* a, const FileEntry* b)
{
    if (a->kind != b->kind) return a->kind < b->kind ? -1 : 1;
    if (a->kind == 1 || a->kind == 4) {
        // A null path compares as an empty one.
        const int c = str_compare(a->path ? a->path : u"", b->path ? b->path : u"", 1);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (a->id != b->id) return a->id < b->id ? -1 : 1;
    if (a->sub_id != b->sub_id) return a->sub_id < b->sub_id ? -1 : 1;
    return 0;
}

int file_entry_in_folder(const FileEntry* entry, const char16_t* folder)
{
    if (!entry || entry->kind != 4 || !entry->path || !folder) return 0;
    const size_t n = str_len(folder);
    const std::u16string path = entry->path;
    // For folder "/a" (n = 2), "/a/b.omo" passes, "/ab/c" fails at index 2 and "/a/" is too short.
    // The length test also keeps path[n] in range.
    if (path.size() <= n + 1 || !is_separator(path[n])) return 0;
    if (str_compare(path.substr(0, n).c_str(), folder, 1) != 0) return 0;
    for (size_t i = n + 1; i < path.size(); ++i)
        if (is_separator(path[i])) return 0;
    struct stat st;
    return stat(utf8(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode) ? 1 : 0;
}

int file_entry_copy(FileEntry** out, const FileEntry* entry)
{
    auto* copy = static_cast<FileEntry*>(mem_heap_calloc(1, sizeof(FileEntry)));
    if (!copy) return -8001;
    *copy = *entry;
    // The struct assignment copied the pointer too; it is reset so that the two entries never
    // share one string.
    copy->path = nullptr;
    if (entry->path && str_set_copy(&copy->path, entry->path) < 0) {
        mem_heap_free(copy);
        return -8001;
    }
    *out = copy;
    return 0;
}

void file_entry_clear(FileEntry* entry)
{
    // Frees the path but not the entry itself, and the reset makes a second call harmless.
    if (entry->path) mem_heap_free(entry->path);
    *entry = FileEntry{};
}

int file_list_merge_batch(std::vector<FileEntry>* list, const FileBatch* batch, int current_scan_id)
{
    if (!batch || batch->kind != 4 || batch->scan_id != current_scan_id) return -3;
    int added = 0;
    for (const FileEntry& e : batch->entries) {
        bool known = false;
        // The list grows during the loop, so a file repeated within the batch is also added once.
        for (const FileEntry& have : *list)
            if (file_entry_compare(&have, &e) == 0) known = true;
        if (known) continue;
        FileEntry copy = e;
        copy.path = nullptr;
        // Entries added before the failure stay in the list, although the count is not returned.
        if (e.path && str_set_copy(&copy.path, e.path) < 0) return -8001;
        list->push_back(copy);
        ++added;
    }
    return added;
}
