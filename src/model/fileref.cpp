/*
 * Keeps a project's 1-based table of references to outside files, each with a URL and an attribute
 * entity at the same index of a parallel store. Appending and removing change both, so that
 * indices stay aligned. Lookup by path turns stored URLs back into paths and scans them in turn,
 * while lookup by id is a binary search and needs ids in ascending unsigned order. Reading from a
 * project file fills the entries first, then replaces the attribute store, and last sets the id
 * counter.
 */
#include "model/fileref.h"

#include "attributes/attrrec.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "blockfile/bfstrings.h"
#include "core/membuf.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/fileurl.h"
#include "model/header.h"
#include "model/model.h"

#include <string>

namespace {

// URL_UNITS leaves out the terminator, so URL buffers are declared one unit longer; PATH_UNITS
// already includes it.
enum : int { URL_UNITS = 2083, PATH_UNITS = 2084 };

bool in(ProjectModel* model, int i) { return i >= 1 && i <= model->filerefs.count; }

bool copy_out(const std::u16string& s, char16_t* buffer, int size)
{
    // The size counts the terminator, so 5 units need a buffer of 6. A text that does not fit is
    // refused whole and never cut.
    if (!buffer || size < 1 || s.size() + 1 > size_t(size)) return false;
    for (size_t k = 0; k < s.size(); ++k) buffer[k] = s[k];
    buffer[s.size()] = 0;
    return true;
}

// Paths from URLs come back '/'-separated; a caller's path may use either separator.
bool same_path(const char16_t* a, const char16_t* b)
{
    std::u16string x = a, y = b;
    for (char16_t& c : x)
        if (c == u'\\') c = u'/';
    for (char16_t& c : y)
        if (c == u'\\') c = u'/';
    return str_compare(x.c_str(), y.c_str(), 1) == 0;
}

}  // namespace

int fileref_count(ProjectModel* model) { return model->filerefs.count; }
int fileref_last_id_get(ProjectModel* model) { return model->filerefs.last_id; }
void fileref_last_id_set(ProjectModel* model, int v) { model->filerefs.last_id = v; }
int fileref_id_from_index(ProjectModel* model, int i) { return in(model, i) ? model->filerefs.entries[i].id : 0; }

// Neither checks the order nor raises last_id: the caller must keep ids ascending, or
// fileref_index_from_id misses entries.
void fileref_id_set(ProjectModel* model, int i, int id)
{
    if (in(model, i)) model->filerefs.entries[i].id = id;
}

int fileref_index_from_id(ProjectModel* model, int id)
{
    if (id == 0) return 0;
    // Ids from 0x80000000 up are negative as int32_t; compared signed, they would sort before the
    // small ones and mislead the search.
    const uint32_t key = uint32_t(id);
    int lo = 1, hi = model->filerefs.count;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const uint32_t v = uint32_t(model->filerefs.entries[mid].id);
        if (v == key) return mid;
        if (v < key) lo = mid + 1;
        else hi = mid - 1;
    }
    return 0;
}

const char16_t* fileref_url_get(ProjectModel* model, int i) { return in(model, i) ? model->filerefs.entries[i].url : nullptr; }

int fileref_url_set(ProjectModel* model, int i, const char16_t* text)
{
    if (!in(model, i)) return -8002;
    return str_set_dup(&model->filerefs.entries[i].url, text) < 0 ? -8001 : 0;
}

int fileref_path_get(ProjectModel* model, char16_t* buffer, int size, int i)
{
    if (buffer && size > 0) buffer[0] = 0;
    const char16_t* url = fileref_url_get(model, i);
    // A bad index also arrives here as a null URL, so it gives 1 and not -8002.
    if (!url || !url[0]) return 1;
    std::u16string path;
    if (!fileurl_to_path(url, &path) || !copy_out(path, buffer, size)) {
        if (buffer && size > 0) buffer[0] = 0;
        return -8003;
    }
    return 0;
}

AttrStore* fileref_attrstore(ProjectModel* model) { return &model->filerefs.store; }

int fileref_append(ProjectModel* model, int* index, int with_id)
{
    FileRefTable& t = model->filerefs;
    // The counter at 0xFFFFFFFF would hand out id 0, which means "none".
    if (with_id == 1 && uint32_t(t.last_id) == 0xFFFFFFFFu) return -8014;
    const int n = t.count + 1;
    void* p = t.entries;
    if (int rc = model_array_resize_elem(&p, &t.last, n, sizeof(FileRefEntry), false); rc < 0) return rc;
    t.entries = static_cast<FileRefEntry*>(p);
    // The store may already have enough entities and grows only when short. The count rises after
    // both growths, so a failure leaves the table with its former references.
    if (attrstore_entity_count(&t.store) < n)
        if (int rc = attrstore_resize(&t.store, n); rc < 0) return rc;
    t.count = n;
    t.entries[n] = FileRefEntry{};
    // Any with_id other than 1 leaves id 0, for a caller that sets the id itself, as
    // fileref_blocks_read does.
    if (with_id == 1) t.entries[n].id = ++t.last_id;
    if (index) *index = n;
    return 0;
}

void fileref_remove(ProjectModel* model, int i)
{
    if (!in(model, i)) return;
    FileRefTable& t = model->filerefs;
    mem_heap_free(t.entries[i].url);
    attrstore_entity_erase(&t.store, i);
    // With 4 references and i = 2, entries 3 and 4 move to 2 and 3. Entry 4 must then be cleared,
    // because its URL pointer now also stands in entry 3 and one string would have two owners.
    for (int k = i; k < t.count; ++k) t.entries[k] = t.entries[k + 1];
    t.entries[t.count] = FileRefEntry{};
    --t.count;
}

int fileref_url_from_path(ProjectModel* model, int i, const char16_t* path)
{
    if (!in(model, i)) return -8002;
    std::u16string url;
    // The limit applies after encoding, which lengthens the text: a space becomes the three units
    // %20.
    if (!path || !fileurl_from_path(path, &url) || url.size() > URL_UNITS) return -8003;
    return fileref_url_set(model, i, url.c_str());
}

int fileref_find_or_add(ProjectModel* model, int* index, const char16_t* path)
{
    *index = 0;
    if (!path || !path[0]) return 1;
    for (int i = 1; i <= model->filerefs.count; ++i) {
        char16_t stored[PATH_UNITS];
        // References without a URL, or with one that is no file URL, return nonzero here and so
        // never match.
        if (fileref_path_get(model, stored, PATH_UNITS, i) == 0 && same_path(stored, path)) {
            *index = i;
            return 0;
        }
    }
    int added = 0;
    if (int rc = fileref_append(model, &added, 1); rc < 0) return rc;
    // Without this removal, a path that forms no URL would leave a reference with an id and no
    // URL.
    if (int rc = fileref_url_from_path(model, added, path); rc < 0) {
        fileref_remove(model, added);  // the id counter keeps its new value
        return rc;
    }
    *index = added;
    return 0;
}

int fileref_compare(ProjectModel* a, int i, ProjectModel* b, int j, const EntityCompare* enclosing)
{
    const int c = str_compare(fileref_url_get(a, i), fileref_url_get(b, j), 1);
    if (c != 0) return c < 0 ? -1 : 1;
    // Attribute values decide only between equal URLs. The pair names both projects and indices
    // and links to the enclosing comparison.
    const EntityCompare pair{a, b, 33, i, j, 0, 0, enclosing};
    return attrstore_entity_compare(&a->filerefs.store, i, &b->filerefs.store, j, &pair);
}

int fileref_copy_from(ProjectModel* model, int i, ProjectModel* other, int j, int with_id)
{
    if (!in(model, i) || !in(other, j)) return -8002;
    // The steps are not undone: when a later copy fails, the new id stays.
    if (with_id) fileref_id_set(model, i, fileref_id_from_index(other, j));
    if (int rc = fileref_url_set(model, i, fileref_url_get(other, j)); rc < 0) return rc;
    return attrstore_entity_copy(&model->filerefs.store, i, &other->filerefs.store, j);
}

void fileref_table_free(ProjectModel* model)
{
    FileRefTable& t = model->filerefs;
    for (int i = 1; i <= t.count; ++i) mem_heap_free(t.entries[i].url);
    void* p = t.entries;
    model_array_resize_elem(&p, &t.last, 0, sizeof(FileRefEntry), false);
    attrstore_free(&t.store);
    t = FileRefTable{};
}

const char16_t* fileref_path_resolve(ProjectModel* model, const char16_t* text, char16_t* buffer, int size)
{
    std::u16string scheme;
    const std::u16string stored = text ? text : u"";
    if (!fileurl_scheme(stored, &scheme)) return text;
    if (!scheme.empty() && scheme != u"file") return text;
    std::u16string path;
    if (!fileurl_to_path(scheme.empty() ? u"file:" + stored : stored, &path) || !fileurl_path_is_relative(path))
        return text;
    std::u16string folder = model_doc_path(model) ? model_doc_path(model) : u"";
    const size_t cut = folder.find_last_of(u"/\\");
    if (folder.empty() || cut == std::u16string::npos) return text;
    folder.resize(cut + 1);
    std::u16string url;
    if (!fileurl_from_path(folder + path, &url) || !copy_out(url, buffer, size)) return text;
    return buffer;
}

int fileref_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int n = projfile_block_count(BLK_FILE_OWN_PID, reader);
    if (n <= 0) return 0;
    // One element more than n, since the ids are used from index 1, while the strings below count
    // from 0.
    MemBuffer<int32_t> ids(int64_t(n) + 1);
    if (!ids.p) return -8001;
    if (projfile_read_ints(stream, n, ids.p, BLK_FILE_OWN_PID, reader) != 0) return -1;
    BlockStrings urls{};
    int rc = projfile_strings_open(&urls, n, BLK_FILE_URL_STR_LEN, BLK_FILE_URL_STR_TXT, 0, 0, stream, reader) < 0 ? -1 : 0;
    uint32_t largest = 0;
    for (int i = 1; rc == 0 && i <= n; ++i) {
        int index = 0;
        if ((rc = fileref_append(model, &index, 0)) < 0) break;
        fileref_id_set(model, index, ids.p[i]);
        if (uint32_t(ids.p[i]) > largest) largest = uint32_t(ids.p[i]);
        char16_t text[URL_UNITS + 1] = {};
        char16_t resolved[URL_UNITS + 1] = {};
        projfile_strings_copy(&urls, i - 1, text, URL_UNITS + 1);
        rc = fileref_url_set(model, index, fileref_path_resolve(model, text, resolved, URL_UNITS + 1));
    }
    projfile_strings_free(&urls);
    if (rc < 0) return rc;
    FileRefTable& t = model->filerefs;
    // The appends above gave the store its entities; the blocks bring the whole store, so those
    // are released first. It is read with n entities, which match the entries only if the table
    // was empty at the start.
    attrstore_free(&t.store);
    rc = attrstore_read_blocks(stream, &t.store, n, BLK_FILE_ATTR2_REF, BLK_FILE_ATTR2_CONTROL, BLK_FILE_ATTR2_DOUBLE,
                               BLK_FILE_ATTR2_INTEGER, BLK_FILE_ATTR2_STR_IDX, BLK_FILE_ATTR2_STR_LEN,
                               BLK_FILE_ATTR2_STR_TXT, reader);
    if (rc < 0) return rc;
    // Ids added later start above 0x80000000, after every id read.
    t.last_id = int32_t(largest > 0x80000000u ? largest : 0x80000000u);
    return 0;
}
