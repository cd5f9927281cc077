/*
 * Shows the open dialog for one file kind and hands the choice back as heap strings with their
 * extensions. file_open_dialog gathers the kind's filters, a title and a start folder into a
 * request; ask answers it from wx or from an installed hook, and the chosen paths are then copied
 * into the result. Two hooks, set beforehand, replace the dialog and supply the newest recent
 * file. A filled result belongs to the caller, who releases it with file_dialog_result_free.
 */
#include "ui2/filedlg.h"

#include <string>
#include <sys/stat.h>
#include <vector>

#include <wx/app.h>
#include <wx/filedlg.h>

#include "platform/dirs.h"
#include "core/enc.h"
#include "core/memheap.h"
#include "core/str.h"
#include "ui2/filekind.h"
#include "ui2/partlisttpl.h"
#include "platform/strtab.h"
#include "ui2/dlgplace.h"
#include "ui2/uitext.h"

namespace {

FileDialogAnswer answer_hook = nullptr;
FileDialogRecentHook recent_hook = nullptr;

// A null pointer, or a null from the converter, becomes an empty string, which start_folder treats
// as no path.
std::string utf8(const char16_t* s)
{
    const char* n = s ? str_wide_to_utf8_ring(s, -1) : nullptr;
    return n ? n : "";
}


// One unit per byte is room enough: up to three UTF-8 bytes make one UTF-16 unit and four make
// two. The extra unit holds the terminator.
std::u16string wide(const std::string& s)
{
    std::vector<char16_t> buffer(s.size() + 1);
    str_utf8_to_wide_into(s.c_str(), -1, buffer.data(), buffer.size());
    return buffer.data();
}

// The folder the dialog starts in: the start path, else the newest recent file (a
// project opened from the command line or dropped counts); the documents folder when
// that does not exist, its folder when it is a file.
std::u16string start_folder(const char16_t* start_path)
{
    std::u16string path = start_path && start_path[0] ? start_path : u"";
    const char16_t* recent = path.empty() && recent_hook ? recent_hook() : nullptr;
    if (recent) path = recent;
    struct stat st;
    std::string narrow = utf8(path.c_str());
    if (narrow.empty() || stat(narrow.c_str(), &st) != 0) {
        const char16_t* documents = dirs_known_folder_shared(DIRS_DOCUMENTS, 0);
        return documents ? documents : u"";
    }
    if (!S_ISDIR(st.st_mode)) {
        // The slash stays on the folder: "/home/a/plan.omo" is cut to "/home/a/", while a bare
        // file name leaves an empty folder.
        size_t cut = narrow.find_last_of('/');
        narrow = cut == std::string::npos ? std::string() : narrow.substr(0, cut + 1);
    }
    return wide(narrow);
}

// The chosen paths from the dialog itself: count, 0 cancelled, -1 failed.
int ask(const FileDialogRequest& request, std::vector<std::u16string>& chosen)
{
    if (answer_hook) {
        // Static, so its 32 KB stay off the stack and old contents survive from call to call; the
        // hook must write a terminated path for each one it counts.
        static char16_t paths[16][1024];
        int n = answer_hook(&request, paths);
        for (int i = 0; i < n && i < 16; ++i) chosen.push_back(paths[i]);
        // The count must match the paths taken, because file_open_dialog sizes its arrays by it
        // and then fills one slot per chosen path.
        return n > 16 ? 16 : n;
    }
    if (!wxTheApp) return -1;
    wxString wildcard;
    for (int i = 0; i < request.filter_count; ++i) {
        // wx takes all filters as one string of text and pattern pairs parted by bars, such as
        // "A|*.omo|B|*.omox" for two filters.
        if (i) wildcard += "|";
        wildcard += ui2_wx_text(request.filter_texts[i]) + "|" + ui2_wx_text(request.filter_specs[i]);
    }
    long style = wxFD_OPEN | wxFD_FILE_MUST_EXIST | (request.multi_select ? wxFD_MULTIPLE : 0);
    wxFileDialog dialog(ui2_dialog_owner(), ui2_wx_text(request.title), ui2_wx_text(request.start_folder), wxEmptyString,
                        wildcard, style);
    if (dialog.ShowModal() != wxID_OK) return 0;
    wxArrayString paths;
    if (request.multi_select) dialog.GetPaths(paths);
    else paths.Add(dialog.GetPath());
    for (const wxString& p : paths)
        if (!p.empty()) chosen.push_back(ui2_path_from_wx(p));
    return chosen.empty() ? -1 : int(chosen.size());
}

char16_t* heap_copy(const std::u16string& s)
{
    auto* out = static_cast<char16_t*>(mem_heap_malloc((s.size() + 1) * sizeof(char16_t)));
    if (!out) return nullptr;
    for (size_t i = 0; i < s.size(); ++i) out[i] = s[i];
    out[s.size()] = 0;
    return out;
}

// Must stay equal to the number of the .csv row in the kinds table of filekind.cpp.
constexpr int kFileKindLists = 34;

// Passes the single extension on as an array of one by taking its address, so ext_count must not
// exceed 1.
void template_entry_add(void* list, int label_id, const char16_t* path, int ext_count, const char16_t* ext)
{
    file_filter_add(static_cast<FileFilterList*>(list), label_id, path, ext_count, &ext);
}

// Lists (kind 34) are also written from the user's templates, one entry per template.
void template_entries_add(FileFilterList* filters)
{
    ui2_partlist_templates_excel(template_entry_add, filters);
    ui2_partlist_templates_word(template_entry_add, filters);
    ui2_partlist_templates_xml(template_entry_add, filters);
}

// A dot counts only after the last slash of either sort: "/a.b/plan" gives "", "plan.tar.gz" gives
// ".gz".
std::u16string extension_of(const std::u16string& path)
{
    size_t slash = path.find_last_of(u"/\\");
    size_t dot = path.find_last_of(u'.');
    return dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash) ? u"" : path.substr(dot);
}

}  // namespace

void file_dialog_answer_set(FileDialogAnswer answer) { answer_hook = answer; }

FileDialogRecentHook file_dialog_recent_hook_set(FileDialogRecentHook hook)
{
    FileDialogRecentHook old = recent_hook;
    recent_hook = hook;
    return old;
}

int file_open_dialog(FileDialogResult* result, int purpose, int kind, int multi_select, int combined,
                     const char16_t* start_path)
{
    FileFilterList filters{};
    char16_t extension[8] = {};
    int description = 0;
    file_kind_filters(extension, &description, kind, combined, 0, file_filter_add_to_list, &filters);
    if (kind == kFileKindLists) template_entries_add(&filters);
    std::u16string title = std::u16string(strtab_load(4164)) + u" " + (description ? strtab_load(description) : u"");
    purpose = purpose >= 0 && purpose < 100 ? purpose : 0;
    std::u16string folder = start_folder(start_path);
    std::vector<const char16_t*> texts, specs;
    for (int i = 0; i < filters.count; ++i) {
        texts.push_back(filters.entries[i].text);
        specs.push_back(filters.entries[i].spec);
    }
    FileDialogRequest request{title.c_str(), folder.c_str(), filters.count, texts.data(), specs.data(), multi_select,
                              purpose};
    std::vector<std::u16string> chosen;
    int n = ask(request, chosen);
    // The request points at the strings of these entries, so the list can be freed only after ask
    // has returned.
    file_filter_list_free(&filters);
    if (n <= 0) return n;
    FileDialogResult r{};
    r.paths = static_cast<char16_t**>(mem_heap_calloc(size_t(n), sizeof(char16_t*)));
    r.extensions = static_cast<char16_t**>(mem_heap_calloc(size_t(n), sizeof(char16_t*)));
    if (!r.paths || !r.extensions) {
        file_dialog_result_free(&r);
        return -1;
    }
    for (const std::u16string& p : chosen) {
        r.paths[r.count] = heap_copy(p);
        r.extensions[r.count] = heap_copy(extension_of(p));
        // Counted before the check, so that on a failed copy file_dialog_result_free also reaches
        // the half-made pair.
        ++r.count;
        if (!r.paths[r.count - 1] || !r.extensions[r.count - 1]) {
            file_dialog_result_free(&r);
            return -1;
        }
    }
    *result = r;
    return r.count;
}

// Also takes a partly built result: when one of the arrays could not be allocated the count is
// still 0 and the loop is skipped.
void file_dialog_result_free(FileDialogResult* result)
{
    for (int i = 0; i < result->count; ++i) {
        if (result->paths) mem_heap_free(result->paths[i]);
        if (result->extensions) mem_heap_free(result->extensions[i]);
    }
    mem_heap_free(result->paths);
    mem_heap_free(result->extensions);
    *result = FileDialogResult{};
}
