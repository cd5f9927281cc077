/*
 * Fills a drop-down from a folder scan and keeps a heap copy of an entry behind each item it adds.
 * Installing attaches the state and the batch handler; setting a folder empties the list and
 * starts a scan, whose batches return as events and are appended while their scan id is current.
 * Selecting a file the list lacks can pin it, and later batches then skip it. Installation comes
 * first, since the other calls look up the attached state.
 */
#include "ui2/filelist.h"

#include <vector>

#include <wx/choice.h>
#include <wx/clntdata.h>

#include "core/memheap.h"
#include "core/str.h"
#include "ui2/filescan.h"
#include "ui2/uipost.h"
#include "ui2/uitext.h"

namespace {

// Lives as the drop-down's client object: freed with the window, after its items.
struct FileListState : wxClientData {
    std::u16string folder;
    int scan_id = 0;
    Ui2PostRef post;                 // where the scans deliver; closed with the window
    std::vector<FileEntry*> owned;   // the item data of every item
    // These pointers also stand in owned, so they are freed through that vector and must not be
    // freed here again.
    std::vector<FileEntry*> pinned;  // a subset of owned
    ~FileListState() override
    {
        ui2_post_address_close(post);
        entries_free();
    }
    void entries_free()
    {
        for (FileEntry* e : owned) {
            file_entry_clear(e);
            mem_heap_free(e);
        }
        owned.clear();
        pinned.clear();
    }
};

FileListState* state_of(wxWindow* window)
{
    // The cast selects the window's own client object, because wxChoice also has a per-item
    // GetClientObject. A null window, another control or a missing state all give null.
    auto* choice = dynamic_cast<wxChoice*>(window);
    return choice ? dynamic_cast<FileListState*>(static_cast<wxEvtHandler*>(choice)->GetClientObject()) : nullptr;
}

// The file name without folder and extension.
wxString item_name(const char16_t* path)
{
    const std::u16string p = path ? path : u"";
    const size_t slash = p.find_last_of(u"/\\");
    std::u16string name = slash == std::u16string::npos ? p : p.substr(slash + 1);
    const size_t dot = name.find_last_of(u'.');
    // "part.v2.omo" becomes "part.v2", while ".omo" stays whole because its dot is at index 0.
    if (dot != std::u16string::npos && dot > 0) name.resize(dot);
    return ui2_wx_text(name.c_str());
}

bool is_pinned(const FileListState* s, const FileEntry* e)
{
    for (const FileEntry* p : s->pinned)
        if (file_entry_compare(p, e) == 0) return true;
    return false;
}

// Appends copies of the entries: 0, or -8001 at the first copy that fails.
int append(wxChoice* choice, FileListState* s, const std::vector<const FileEntry*>& entries)
{
    wxArrayString names;
    std::vector<void*> data;
    int r = 0;
    for (const FileEntry* e : entries) {
        FileEntry* copy = nullptr;
        // A failed copy ends the loop, yet the copies made before it are still appended below, so
        // what is in owned also has an item.
        if ((r = file_entry_copy(&copy, e)) < 0) break;
        s->owned.push_back(copy);
        names.Add(item_name(copy->path));
        data.push_back(copy);
    }
    if (!names.empty()) choice->Append(names, data.data());
    return r;
}

}  // namespace

int ui2_file_list_install(wxChoice* choice)
{
    if (!choice) return -8003;
    auto* state = new FileListState;
    state->post = ui2_post_address_open(choice);
    if (!state->post) {
        delete state;
        return -8001;
    }
    static_cast<wxEvtHandler*>(choice)->SetClientObject(state);
    choice->Bind(UI2_EVT_FILE_BATCH, [choice](wxThreadEvent& e) {
        FileBatch* batch = e.GetPayload<FileBatch*>();
        ui2_file_list_batch(choice, batch);
        // The list took copies, so the batch is freed here whether it was accepted or stale.
        file_batch_free(batch);
    });
    return 0;
}

int ui2_file_list_folder_set(wxWindow* window, const char16_t* folder, int selector)
{
    FileListState* s = state_of(window);
    if (!s) return -8003;
    auto* choice = static_cast<wxChoice*>(window);
    // Scan ids count up from 1, so 0 matches no scan: if queuing fails, late batches of the
    // previous folder are still refused.
    s->scan_id = 0;
    s->folder = folder ? folder : u"";
    // The items point into the entries, so they go before the entries are freed.
    choice->Clear();
    s->entries_free();
    const char16_t* pattern = selector == 1 ? u"*.omo" : selector == 56 ? u"*.hdr" : u"*";
    return file_scan_async(s->folder.c_str(), pattern, s->post, &s->scan_id);
}

int ui2_file_list_batch(wxWindow* window, const FileBatch* batch)
{
    FileListState* s = state_of(window);
    if (!s || !batch || batch->kind != 4 || batch->scan_id != s->scan_id) return -3;
    std::vector<const FileEntry*> fresh;
    for (const FileEntry& e : batch->entries)
        if (!is_pinned(s, &e)) fresh.push_back(&e);
    auto* choice = static_cast<wxChoice*>(window);
    choice->Freeze();
    const int r = append(choice, s, fresh);
    choice->Thaw();
    return r < 0 ? r : int(fresh.size());
}

int ui2_file_list_select(wxWindow* window, const FileEntry* entry)
{
    FileListState* s = state_of(window);
    if (!s || !entry) return 0;
    auto* choice = static_cast<wxChoice*>(window);
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        if (file_entry_compare(static_cast<FileEntry*>(choice->GetClientData(i)), entry) == 0) {
            choice->SetSelection(int(i));
            return 1;
        }
    if (file_entry_in_folder(entry, s->folder.c_str()) && append(choice, s, {entry}) == 0) {
        s->pinned.push_back(s->owned.back());
        // The new item is found by its pointer, as a sorted drop-down need not place it last.
        for (unsigned i = 0; i < choice->GetCount(); ++i)
            if (choice->GetClientData(i) == s->pinned.back()) {
                choice->SetSelection(int(i));
                return 1;
            }
    }
    choice->SetSelection(wxNOT_FOUND);
    return 0;
}
