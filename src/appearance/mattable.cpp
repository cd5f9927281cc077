// Material table: records, ids, names, previews, update bits and renderer handles.
#include "appearance/mat.h"

#include <algorithm>
#include <cstring>

#include "appearance/gpuhooks.h"
#include "appearance/img.h"
#include "attributes/attrrec.h"
#include "core/memheap.h"
#include "core/path.h"
#include "core/str.h"
#include "model/change.h"
#include "model/model.h"

namespace {

// Keeps a project's materials in parallel arrays for records, update bits and renderer handles,
// with the attributes in a store that uses the same index. Indices run from 1 to count and slot 0
// stays unused, so adding and deleting must change the arrays and the store together. Deleting
// moves later materials down, so an index is short-lived and the id is the lasting key. Each
// record owns its name and preview data. Buffers of released materials are not deleted on the
// spot: their handles go into a queue that is later taken over in one go.
MaterialTable& table(ProjectModel* model) { return model->appearance.materials; }
bool valid(ProjectModel* model, int index) { return index >= 1 && index <= table(model).count; }

// The new slots are zeroed, and items changes only on success, so a failed realloc leaves the old
// array in use.
template <class T>
bool grow_to(T*& items, int32_t old_slots, int32_t slots)
{
    auto* p = static_cast<T*>(mem_heap_realloc(items, size_t(slots) * sizeof(T)));
    if (!p) return false;
    std::memset(static_cast<void*>(p + old_slots), 0, size_t(slots - old_slots) * sizeof(T));
    items = p;
    return true;
}

// Slots for index count + 1 in every per-material array: at least 32, doubling.
int reserve(MaterialTable& t)
{
    if (t.count < t.last) return 0;
    if (t.count >= 0x7ffffffe) return -8002;
    // last is the highest index that fits, so the arrays hold last + 1 slots. An empty table gets
    // 32 slots and last = 31; adding material 32 then gives 64 slots and last = 63.
    const int64_t slots64 = std::max<int64_t>(32, int64_t(t.last + 1) * 2);
    const int32_t slots = int32_t(std::min<int64_t>(slots64, 0x7fffffff));
    // An unallocated table has last = 0 but no slot yet, so zeroing has to start at 0 instead of
    // 1.
    const int32_t old = t.items ? t.last + 1 : 0;
    if (!grow_to(t.items, old, slots) || !grow_to(t.item_dirty, old, slots) || !grow_to(t.gpu, old, slots))
        return -8001;
    // last moves only when all three arrays have grown; after a failure the old limit stays in
    // force.
    t.last = slots - 1;
    return 0;
}

// Room for one more item: the capacity becomes `first`, then doubles.
template <class T, class N>
bool room_for_one(T*& items, N count, N& capacity, N first)
{
    // count is not changed here: the caller stores the item and then raises it. With first = 4 the
    // capacities run 4, 8, 16.
    if (count < capacity) return true;
    const N grown = capacity < first ? first : capacity * 2;
    auto* p = static_cast<T*>(mem_heap_realloc(items, size_t(grown) * sizeof(T)));
    if (!p) return false;
    items = p;
    capacity = grown;
    return true;
}

// Resets the pointer and both counters, so the record can take new previews at once and a second
// call finds nothing to free.
void previews_free(Material& m)
{
    for (int k = 0; k < m.preview_count; ++k) mem_heap_free(m.previews[k].data);
    mem_heap_free(m.previews);
    m.previews = nullptr;
    m.preview_count = m.preview_capacity = 0;
}

// Frees what the entry owns and queues its renderer buffer; the entity stays.
void release(ProjectModel* model, int index)
{
    MaterialTable& t = table(model);
    Material& m = t.items[index];
    mem_heap_free(m.name);
    previews_free(m);
    // Wipes the id and name as well, so a notice that concerns the old entry must go out before
    // release is called.
    m = Material{};
    mat_gpu_buffer_release(model, t.gpu[index]);
    t.gpu[index] = 0;
    t.item_dirty[index] = 0;
    attrstore_entity_clear(&t.attrs, index);
}

// Returns a pointer into name, not a copy. "lib.mat\Red" gives "Red", a name without a separator
// is returned whole, and one ending in a separator gives an empty text.
const char16_t* display_of(const char16_t* name)
{
    const char16_t* d = name;
    for (const char16_t* p = name; *p; ++p)
        if (file_is_separator(*p)) d = p + 1;
    return d;
}

}  // namespace

int mat_count(ProjectModel* model) { return table(model).count; }

int mat_add(ProjectModel* model, int* index, int give_id)
{
    MaterialTable& t = table(model);
    if (index) *index = 0;
    if (int rc = reserve(t); rc < 0) return rc;
    // Both steps that can fail come before count is raised, so an error leaves the number of
    // materials as it was.
    if (int rc = attrstore_resize(&t.attrs, t.count + 1); rc < 0) return rc;
    const int i = ++t.count;
    t.items[i] = Material{};
    t.item_dirty[i] = 0;
    t.gpu[i] = 0;
    // Only the value 1 gives an id; otherwise it stays 0 until the caller sets one. Deleting a
    // material does not give its id back.
    if (give_id == 1) t.items[i].id = ++t.last_id;
    if (index) *index = i;
    change_material_notify(model, i, 1);
    return 0;
}

int mat_add_copy(ProjectModel* model, int* index, ProjectModel* other, int other_index, int keep_id)
{
    int i;
    if (int rc = mat_add(model, &i, keep_id ? 0 : 1); rc < 0) return rc;
    if (int rc = mat_copy_from(model, i, other, other_index, keep_id, 1); rc < 0) {
        // The new entry is the last one, so undoing it moves no records: notify while the entry is
        // still filled, free its contents, drop its attributes, then lower count.
        change_material_notify(model, i, 2);
        release(model, i);
        attrstore_entity_erase(&table(model).attrs, i);
        --table(model).count;
        if (index) *index = 0;
        return rc;
    }
    if (index) *index = i;
    return 0;
}

// A failure leaves the steps done so far in place, which is why mat_add_copy then removes the
// whole entry.
int mat_copy_from(ProjectModel* model, int index, ProjectModel* source, int source_index, int copy_id, int copy_name)
{
    // Without this test a copy onto itself would free its own previews before reading them.
    if (model == source && index == source_index) return 0;
    if (!valid(model, index) || !valid(source, source_index)) return -8002;
    Material& m = table(model).items[index];
    const Material& s = table(source).items[source_index];
    if (copy_id) {
        // The notice with 2 goes out under the old id and the one with 1 under the new id, so the
        // assignment must stand between them.
        if (m.id != 0) change_material_notify(model, index, 2);
        m.id = s.id;
        change_material_notify(model, index, 1);
    }
    if (copy_name)
        if (int rc = mat_name_set(model, index, s.name); rc < 0) return rc;
    m.hidden = s.hidden;
    if (int rc = attrstore_entity_copy(&table(model).attrs, index, &table(source).attrs, source_index); rc < 0) return rc;
    previews_free(m);
    change_material_notify(model, index, 0x10000);
    // The source may be this table: re-read its record after every append.
    for (int k = 0; k < table(source).items[source_index].preview_count; ++k) {
        const MatPreview p = table(source).items[source_index].previews[k];
        // Passing take = 0 gives the target its own duplicate of the bytes, so each record can
        // free its previews independently.
        if (int rc = mat_preview_add(model, index, p.size, p.bytes, p.data, 0); rc < 0) return rc;
    }
    change_material_notify(model, index, 0x70080);
    return 0;
}

void mat_delete(ProjectModel* model, int index)
{
    MaterialTable& t = table(model);
    if (!valid(model, index)) return;
    change_material_notify(model, index, 2);
    release(model, index);
    // With count = 5 and index = 2, three records move from 3..5 to 2..4 and slot 5 is cleared.
    const size_t later = size_t(t.count - index);
    std::memmove(static_cast<void*>(t.items + index), t.items + index + 1, later * sizeof(Material));
    std::memmove(t.item_dirty + index, t.item_dirty + index + 1, later * sizeof(int32_t));
    std::memmove(t.gpu + index, t.gpu + index + 1, later * sizeof(uint32_t));
    // After a move the last slot still holds the same pointers as the one before it; clearing it
    // leaves the name and previews with one owner.
    t.items[t.count] = Material{};
    t.item_dirty[t.count] = 0;
    t.gpu[t.count] = 0;
    // The store has to close the same gap, otherwise attributes would belong to the wrong
    // material.
    attrstore_entity_erase(&t.attrs, index);
    --t.count;
}

void mat_delete_list(ProjectModel* model, int n, const int* indices)
{
    // From the highest index down, each once; no work copy is needed.
    int below = 0x7fffffff;
    // Each pass finds the highest index below the one just deleted: the list 2, 7, 2 deletes 7,
    // then 2, then stops. Going down keeps the smaller indices valid while records move.
    for (;;) {
        int highest = 0;
        for (int k = 0; k < n && indices; ++k)
            if (indices[k] < below && indices[k] > highest) highest = indices[k];
        if (highest < 1) return;
        mat_delete(model, highest);
        below = highest;
    }
}

void mat_table_free(ProjectModel* model)
{
    MaterialTable& t = table(model);
    for (int i = 1; i <= t.count; ++i) release(model, i);
    attrstore_free(&t.attrs);
    // release has queued the handles, so the queue is handed over after the loop and before its
    // memory is freed.
    ogl2_material_buffers_free(model);
    mem_heap_free(t.items);
    mem_heap_free(t.item_dirty);
    mem_heap_free(t.gpu);
    mem_heap_free(t.queue);
    t = MaterialTable{};
}

int mat_id_get(ProjectModel* model, int index) { return valid(model, index) ? table(model).items[index].id : 0; }

void mat_id_set(ProjectModel* model, int index, int id)
{
    if (valid(model, index)) table(model).items[index].id = id;
}

// Sets the last id used, not the next one: after a call with 40, mat_add gives 41.
void mat_next_id_set(ProjectModel* model, int value) { table(model).last_id = value; }

int mat_find_by_id(ProjectModel* model, int id)
{
    if (id == 0) return 0;
    const MaterialTable& t = table(model);
    // The binary search relies on ids rising with the index. Deletion keeps that order, but
    // mat_id_set does not check it, so its callers must.
    int lo = 1, hi = t.count;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (t.items[mid].id == id) return mid;
        if (t.items[mid].id < id) lo = mid + 1;
        else hi = mid - 1;
    }
    return 0;
}

// Null means an invalid index, an empty text a material without a name. The pointer lasts until
// the name is set again or the material is deleted.
const char16_t* mat_name_get(ProjectModel* model, int index)
{
    if (!valid(model, index)) return nullptr;
    const char16_t* n = table(model).items[index].name;
    return n ? n : u"";
}

const char16_t* mat_name_display(ProjectModel* model, int index)
{
    const char16_t* n = mat_name_get(model, index);
    return n ? display_of(n) : nullptr;
}

int mat_name_set(ProjectModel* model, int index, const char16_t* text)
{
    if (!valid(model, index)) return -8002;
    char16_t*& name = table(model).items[index].name;
    char16_t* fresh = nullptr;
    // Null or empty text leaves fresh null, which removes the name.
    if (text && *text) {
        // The text may be this very name (a copy within the table): replace it only after.
        if (int rc = str_set_trimmed(&fresh, text); rc < 0) {
            mem_heap_free(fresh);
            return rc;
        }
    }
    mem_heap_free(name);
    name = fresh;
    return 0;
}

// Folder "C:\lib.ommat" and name "Red" give "C:\lib.ommat\Red", the form from which
// mat_library_resolve takes the library path. A folder without a name keeps the added separator at
// its end.
int mat_name_set_joined(ProjectModel* model, int index, const char16_t* folder, const char16_t* name)
{
    if (!valid(model, index)) return -8002;
    const bool has_folder = folder && *folder, has_name = name && *name;
    if (!has_folder) return mat_name_set(model, index, has_name ? name : nullptr);
    char16_t* joined = nullptr;
    // Each step runs only if the one before returned 0, so the single free at the end serves
    // success and failure alike.
    int rc = str_set_copy(&joined, folder);
    if (rc == 0) rc = str_append(&joined, u"\\");
    if (rc == 0 && has_name) rc = str_append(&joined, name);
    if (rc == 0) rc = mat_name_set(model, index, joined);
    mem_heap_free(joined);
    return rc;
}

// Compares only the part after the last separator, so materials of different libraries can match
// the same text; the lowest index is returned.
int mat_find_by_name(ProjectModel* model, const char16_t* text)
{
    if (!text) return 0;
    for (int i = 1; i <= table(model).count; ++i)
        if (str_compare(mat_name_display(model, i), text, 1) == 0) return i;
    return 0;
}

int mat_find_by_raw_name(ProjectModel* model, const char16_t* text)
{
    if (!text) return 0;
    for (int i = 1; i <= table(model).count; ++i)
        if (str_compare(mat_name_get(model, i), text, 1) == 0) return i;
    return 0;
}

int mat_hidden_get(ProjectModel* model, int index) { return valid(model, index) ? table(model).items[index].hidden : 0; }

void mat_hidden_set(ProjectModel* model, int index, int value)
{
    if (valid(model, index)) table(model).items[index].hidden = value;
}

int mat_compare(ProjectModel* model, int index, ProjectModel* other, int other_index, const EntityCompare* enclosing)
{
    // The names decide first; attributes are compared only when the names are equal.
    if (int c = str_compare(mat_name_get(model, index), mat_name_get(other, other_index), 1); c != 0) return c;
    const EntityCompare pair{model, other, 28, index, other_index, 0, 0, enclosing};
    return attrstore_entity_compare(&table(model).attrs, index, &table(other).attrs, other_index, &pair);
}

// With take set, the record owns data only once 0 is returned; after an error it still belongs to
// the caller. Such data must come from the heap that mem_heap_free serves, because previews_free
// releases it there.
int mat_preview_add(ProjectModel* model, int index, int size, int bytes, const uint8_t* data, int take)
{
    if (!valid(model, index) || bytes < 0) return -8002;
    Material& m = table(model).items[index];
    if (!room_for_one(m.previews, m.preview_count, m.preview_capacity, int32_t(4))) return -8001;
    uint8_t* owned = const_cast<uint8_t*>(data);
    if (!take) {
        // The extra byte keeps a preview of zero bytes from asking for an empty block, whose null
        // result could look like a failure.
        owned = static_cast<uint8_t*>(mem_heap_malloc(size_t(bytes) + 1));
        if (!owned) return -8001;
        if (bytes) std::memcpy(owned, data, size_t(bytes));
    }
    m.previews[m.preview_count++] = MatPreview{size, bytes, owned};
    change_material_notify(model, index, 0x10000);
    return 0;
}

int mat_preview_add_rgb(ProjectModel* model, int index, const ImageInfo* info, const void* pixels)
{
    uint8_t* png;
    size_t length;
    if (img_memory_png_write(&png, &length, info, pixels, 0, 1) != 0 || length > 0x7fffffff) return -8001;
    const int rc = mat_preview_add(model, index, info->width, int(length), png, 1);
    // On an error the picture was not taken over, so it is freed here.
    if (rc < 0) mem_heap_free(png);
    return rc;
}

int mat_preview_count(ProjectModel* model, int index) { return valid(model, index) ? table(model).items[index].preview_count : 0; }

int mat_preview_size_get(ProjectModel* model, int index, int k)
{
    if (!valid(model, index) || k < 0 || k >= table(model).items[index].preview_count) return 0;
    return table(model).items[index].previews[k].size;
}

const uint8_t* mat_preview_data(ProjectModel* model, int index, int k, int* bytes)
{
    if (bytes) *bytes = 0;
    if (!valid(model, index) || k < 0 || k >= table(model).items[index].preview_count) return nullptr;
    const MatPreview& p = table(model).items[index].previews[k];
    if (bytes) *bytes = p.bytes;
    return p.data;
}

const uint8_t* mat_preview_best(ProjectModel* model, int index, int wanted, int* bytes)
{
    if (bytes) *bytes = 0;
    if (!valid(model, index)) return nullptr;
    const Material& m = table(model).items[index];
    int best = -1;
    for (int k = 0; k < m.preview_count; ++k) {
        const int s = m.previews[k].size;
        if (best < 0) {
            best = k;
            continue;
        }
        const int b = m.previews[best].size;
        // The smallest preview that reaches wanted wins; if none does, the largest. With sizes 64,
        // 128 and 256, wanted = 100 gives 128 and wanted = 300 gives 256. Of equal sizes the first
        // stays.
        const bool fits = s >= wanted, best_fits = b >= wanted;
        if ((fits && (!best_fits || s < b)) || (!fits && !best_fits && s > b)) best = k;
    }
    return best < 0 ? nullptr : mat_preview_data(model, index, best, bytes);
}

// The byte count equals 172 x 128 x 3 = 66048, so the three values belong together.
void mat_preview_size(int* width, int* height, int* bytes)
{
    *width = 172;
    *height = 128;
    *bytes = 66048;
}

int mat_dirty_get(ProjectModel* model, int index) { return valid(model, index) ? table(model).item_dirty[index] : 0; }

void mat_dirty_set(ProjectModel* model, int index, int bits)
{
    if (valid(model, index)) table(model).item_dirty[index] |= bits;
}

// The table-wide bits are cleared even when index is invalid; the bits of other materials stay.
void mat_dirty_clear(ProjectModel* model, int index, int bits)
{
    table(model).dirty &= ~bits;
    if (valid(model, index)) table(model).item_dirty[index] &= ~bits;
}

int mat_table_dirty_get(ProjectModel* model) { return table(model).dirty; }
void mat_table_dirty_set(ProjectModel* model, int bits) { table(model).dirty |= bits; }
void mat_table_dirty_clear(ProjectModel* model, int bits) { table(model).dirty &= ~bits; }

uint32_t mat_gpu_buffer_get(ProjectModel* model, int index) { return valid(model, index) ? table(model).gpu[index] : 0; }

// Overwrites the slot without queueing the handle it held; a caller that replaces a buffer has to
// pass the old one to mat_gpu_buffer_release.
void mat_gpu_buffer_set(ProjectModel* model, int index, uint32_t handle)
{
    if (valid(model, index)) table(model).gpu[index] = handle;
}

int mat_gpu_buffer_release(ProjectModel* model, uint32_t handle)
{
    MaterialTable& t = table(model);
    if (handle == 0) return 0;
    // A full queue grows: a dropped handle would be a buffer the renderer never deletes.
    if (!room_for_one(t.queue, t.queue_count, t.queue_capacity, int32_t(32))) return -8001;
    t.queue[t.queue_count++] = handle;
    return 0;
}

// Fits the queue to the number of materials: at least 32, doubled until each material has a slot,
// halved when far too large. With capacity 256, 20 materials and 10 queued handles it goes to 128
// and then 64, where the limit of 128 ends the halving. Handles still queued must fit, since the
// realloc would cut them off.
int mat_gpu_slots_grow(ProjectModel* model)
{
    MaterialTable& t = table(model);
    int32_t capacity = t.queue_capacity < 32 ? 32 : t.queue_capacity;
    while (capacity < t.count) capacity *= 2;
    while (capacity >= 128 && t.count <= capacity / 4 && capacity / 2 >= t.queue_count) capacity /= 2;
    if (capacity < t.queue_count) capacity = t.queue_count;
    if (capacity == t.queue_capacity) return 0;
    auto* q = static_cast<uint32_t*>(mem_heap_realloc(t.queue, size_t(capacity) * sizeof(uint32_t)));
    if (!q) return -8001;
    t.queue = q;
    t.queue_capacity = capacity;
    return 0;
}

// Hands out the queue's own memory, not a copy. The handles must be used before the next release
// or resize, because the count is already 0 and new handles are written over them from the start.
void mat_gpu_released_take(ProjectModel* model, int* count, const uint32_t** handles)
{
    MaterialTable& t = table(model);
    *count = t.queue_count;
    *handles = t.queue;
    t.queue_count = 0;
}

void ogl2_material_buffers_free(ProjectModel* model)
{
    int n;
    const uint32_t* handles;
    mat_gpu_released_take(model, &n, &handles);
    if (n > 0) appearance_gpu_material_buffers_delete(n, handles);
}
