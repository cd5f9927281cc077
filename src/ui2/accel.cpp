/*
 * Builds the key list and its two translation tables, and answers lookups against them.
 * accel_defaults_build fills a local list, moves plain keys ahead of modified ones, copies each
 * class into its own table, then sorts the list by command and keeps it as global. Until a build
 * has run, the lookups find nothing and the table getters return null. accel_find_by_command needs
 * that sort for its binary search, while lookups by key scan. Entry pointers from the lookups end
 * with accel_free, which a build with a valid mode runs first.
 */
#include "ui2/accel.h"

#include <cstdlib>
#include <cstring>

#include "core/memheap.h"
#include "core/str.h"
#include "ui2/keytext.h"

namespace {

AccelList global{};
AccelTable plain_table{};
AccelTable modified_table{};
bool plain_built = false;
bool modified_built = false;

constexpr int32_t kMaxCapacity = 0x7fffffff;

int compare_command(const void* a, const void* b)
{
    unsigned x = static_cast<const AccelEntry*>(a)->command, y = static_cast<const AccelEntry*>(b)->command;
    return x < y ? -1 : x > y;
}

bool has_ctrl_or_alt(const AccelEntry& e) { return (e.flags & (ACCEL_CONTROL | ACCEL_ALT)) != 0; }
// The flag is tested because the number alone is ambiguous: 0x71 is F2 as a virtual key but 'q' as
// a character. F1 (0x70) and F24 (0x87) lie outside the range.
bool is_function_key(const AccelEntry& e) { return (e.flags & ACCEL_VIRTKEY) && e.key >= 0x71 && e.key <= 0x86; }

void table_set(AccelTable* table, bool* built, AccelEntry* entries, int count)
{
    table->entries = entries;
    table->count = count;
    *built = count > 0;
}

// The default keys: Ctrl+T distance, Ctrl+W language, X reset view, Shift+X turntable,
// and Alt+Left and Alt+Right back and forward through the view history, as a browser
// or a file manager steps through its places (nothing else reaches that history).
void defaults_add(AccelList* list)
{
    accel_entry_add(0x08, 0x54, 40329, list);
    accel_entry_add(0x08, 0x57, 41570, list);
    accel_entry_add(0x00, 0x58, 43117, list);
    accel_entry_add(0x04, 0x58, 42169, list);
    // Arrow codes must carry ACCEL_VIRTKEY themselves, since normalising marks only letters and
    // digits; unmarked, 0x25 would be the character '%'.
    accel_entry_add(ACCEL_VIRTKEY | ACCEL_ALT, 0x25, 41916, list);
    accel_entry_add(ACCEL_VIRTKEY | ACCEL_ALT, 0x27, 41917, list);
}

}  // namespace

int accel_entry_is_modified(const AccelEntry* e) { return has_ctrl_or_alt(*e) || is_function_key(*e) ? 1 : 0; }

// Gives letters and digits one form so that entries can be compared by flags and key: Ctrl with
// 'a' (0x08, 0x61) becomes 0x09, 0x41.
void accel_entry_normalise(AccelEntry* e)
{
    // Without this return a virtual F2 (0x71) would be taken for 'q' and turned into 'Q'.
    if (e->flags & ACCEL_VIRTKEY) return;
    if (e->key >= 'a' && e->key <= 'z') e->key = uint16_t(e->key - 32);
    if ((e->key >= '0' && e->key <= '9') || (e->key >= 'A' && e->key <= 'Z')) e->flags |= ACCEL_VIRTKEY;
}

// Fits the buffer to the wanted number of entries: 0 frees it, and growth doubles from at least
// 32, so capacity 32 with 33 wanted gives 64. On a negative return, entries and capacity are
// unchanged.
int accel_list_reserve(AccelEntry** entries, int32_t* capacity, int64_t wanted)
{
    if (wanted == 0) {
        mem_heap_free(*entries);
        *entries = nullptr;
        *capacity = 0;
        return 0;
    }
    if (wanted > kMaxCapacity) return -8002;
    int64_t have = *capacity;
    if (wanted > have) {
        int64_t n = have > 32 ? have : 32;
        while (n < wanted) n = n >= (int64_t(1) << 30) - 1 ? kMaxCapacity : n * 2;
        auto* grown = static_cast<AccelEntry*>(mem_heap_realloc(*entries, size_t(n) * sizeof(AccelEntry)));
        if (!grown) {
            n = wanted;
            grown = static_cast<AccelEntry*>(mem_heap_realloc(*entries, size_t(n) * sizeof(AccelEntry)));
            if (!grown) return -8001;
        }
        std::memset(grown + have, 0, size_t(n - have) * sizeof(AccelEntry));
        *entries = grown;
        *capacity = int32_t(n);
        return 0;
    }
    // Capacity 256 with 20 wanted halves to 128 and then to 64, where 20 exceeds 64 / 4 = 16. A
    // failed shrink is no error: the larger block stays in use.
    if (have >= 64 && wanted <= have / 4) {
        int64_t n = have;
        while (n >= 64 && wanted <= n / 4) n /= 2;
        auto* shrunk = static_cast<AccelEntry*>(mem_heap_realloc(*entries, size_t(n) * sizeof(AccelEntry)));
        if (shrunk) {
            *entries = shrunk;
            *capacity = int32_t(n);
        }
    }
    return 0;
}

int accel_entry_add(uint8_t flags, uint16_t key, uint16_t command, AccelList* list)
{
    // Asking for five beyond count leaves at least four free slots after the append, so the build
    // has room for its filler entry.
    int rc = accel_list_reserve(&list->entries, &list->capacity, int64_t(list->count) + 5);
    if (rc < 0) return rc;
    AccelEntry& e = list->entries[list->count++];
    e = {flags, 0, key, command};
    accel_entry_normalise(&e);
    return 0;
}

int ogl2_accel_user_table_load(AccelList*) { return -1; }

int accel_defaults_build(int mode)
{
    if (mode != 0 && mode != 1) return -1;
    accel_free();
    AccelList list{};
    if (mode == 0 || ogl2_accel_user_table_load(&list) < 0) {
        accel_list_reserve(&list.entries, &list.capacity, 0);
        list = AccelList{};
        defaults_add(&list);
    }
    if (!list.entries) return -1;
    // Plain entries first (stable within each class).
    int plain = 0;
    for (int i = 0; i < list.count; ++i) {
        if (accel_entry_is_modified(&list.entries[i])) continue;
        // Lifts the plain entry out, shifts the modified ones before it up by one and puts it
        // behind the earlier plain ones: M1 M2 P1 becomes P1 M1 M2.
        AccelEntry e = list.entries[i];
        std::memmove(list.entries + plain + 1, list.entries + plain, size_t(i - plain) * sizeof(AccelEntry));
        list.entries[plain++] = e;
    }
    int modified = list.count - plain;
    int modified_at = plain;
    if (modified > 0 && plain % 2 == 1 && list.count < list.capacity) {
        // A filler keeps the modified run on an even index (a 4-byte boundary).
        std::memmove(list.entries + plain + 1, list.entries + plain, size_t(modified) * sizeof(AccelEntry));
        list.entries[plain] = {0, 0, 0, 0xFFFF};
        modified_at = plain + 1;
    }
    int total = modified_at + modified;
    if (plain > 0) {
        AccelTable* t = accel_table_create(list.entries, plain);
        if (t) {
            table_set(&plain_table, &plain_built, t->entries, t->count);
            mem_heap_free(t);
        }
    }
    if (modified > 0) {
        AccelTable* t = accel_table_create(list.entries + modified_at, modified);
        if (t) {
            table_set(&modified_table, &modified_built, t->entries, t->count);
            mem_heap_free(t);
        }
    }
    // The sort takes in the filler, whose command 0xFFFF sends it to the end, past global.count.
    // It must follow the table building, which needs the plain and modified runs still apart.
    qsort(list.entries, size_t(total), sizeof(AccelEntry), compare_command);
    global = list;
    return 0;
}

const AccelEntry* accel_find_by_key(uint8_t flags, uint16_t key)
{
    for (int i = 0; i < global.count; ++i)
        if (global.entries[i].flags == flags && global.entries[i].key == key) return &global.entries[i];
    return nullptr;
}

// Among several keys of one command a modified one is preferred, else the last of the run is
// returned: a command with X and F5 answers F5.
const AccelEntry* accel_find_by_command(uint16_t command)
{
    int lo = 0, hi = global.count - 1, at = -1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (global.entries[mid].command == command) {
            at = mid;
            break;
        }
        if (global.entries[mid].command < command) lo = mid + 1;
        else hi = mid - 1;
    }
    if (at < 0) return nullptr;
    while (at > 0 && global.entries[at - 1].command == command) --at;
    if (has_ctrl_or_alt(global.entries[at])) return &global.entries[at];
    int i = at;
    for (; i < global.count && global.entries[i].command == command; ++i)
        if (is_function_key(global.entries[i]) || has_ctrl_or_alt(global.entries[i])) return &global.entries[i];
    return &global.entries[i - 1];
}

const AccelTable* accel_plain_table_get() { return plain_built ? &plain_table : nullptr; }
const AccelTable* accel_modified_table_get() { return modified_built ? &modified_table : nullptr; }
const AccelList* accel_list_get() { return &global; }

void accel_free()
{
    mem_heap_free(plain_table.entries);
    mem_heap_free(modified_table.entries);
    plain_table = {};
    modified_table = {};
    plain_built = modified_built = false;
    mem_heap_free(global.entries);
    global = {};
}

void accel_tooltip_text(const char16_t* text, uint16_t command, char16_t* out, int size)
{
    if (!out || size <= 0) return;
    str_copy_bounded(out, text ? text : u"", size_t(size));
    char16_t key[64] = {0};
    if (accel_key_text_append(accel_find_by_command(command), 64, key) < 0) return;
    size_t n = str_len(out);
    const char16_t* parts[3] = {u" (", key, u")"};
    for (const char16_t* p : parts) {
        str_copy_bounded(out + n, p, size_t(size) - n);
        n = str_len(out);
    }
}

AccelTable* accel_table_create(const AccelEntry* entries, int count)
{
    if (!entries || count <= 0) return nullptr;
    auto* t = static_cast<AccelTable*>(mem_heap_malloc(sizeof(AccelTable)));
    auto* copy = static_cast<AccelEntry*>(mem_heap_malloc(size_t(count) * sizeof(AccelEntry)));
    if (!t || !copy) {
        mem_heap_free(t);
        mem_heap_free(copy);
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        copy[i] = entries[i];
        accel_entry_normalise(&copy[i]);
    }
    *t = {count, copy};
    return t;
}

// For tables from accel_table_create only: the plain and modified tables are static objects, whose
// entries accel_free releases.
void accel_table_destroy(AccelTable* t)
{
    if (!t) return;
    mem_heap_free(t->entries);
    mem_heap_free(t);
}

int accel_table_translate(const AccelTable* t, uint8_t flags, uint16_t key)
{
    if (!t) return 0;
    for (int i = 0; i < t->count; ++i) {
        const AccelEntry& e = t->entries[i];
        // Bit 0x02 is masked on both sides, but Shift, Ctrl, Alt and the virtual-key bit must
        // agree: a stored Ctrl+T matches 0x09, not 0x08. The first match wins.
        if ((e.flags & ~0x02) == (flags & ~0x02) && e.key == key) return e.command;
    }
    return 0;
}
