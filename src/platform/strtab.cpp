/*
 * Finds interface texts by number and language and hands them out as terminated strings. A load
 * asks the current lookup function for the UI language, then for two fallback languages, and
 * copies the text into the calling thread's ring of slots. The default lookup decodes a language's
 * resource on first use and keeps it until exit, then answers by binary search. Decoded tables are
 * shared by all threads, while the result slots are not.
 */
#include "platform/strtab.h"

#include <cstdint>
#include <cstdlib>

#include "platform/language.h"
#include "core/enc.h"
#include "core/memheap.h"
#include "core/resource.h"
#include "core/str.h"

namespace {

// One language's table decoded once: texts in one UTF-16 block, entries sorted by id.
struct TableEntry {
    // The offset counts UTF-16 units into the table's text block. Texts there have no terminator
    // of their own, so the count must travel with the pointer.
    int32_t id;
    int32_t offset;
    int32_t count;
};

struct LangTable {
    int lang;
    int loaded;  // 1 decoded, -1 missing or unusable
    int count;
    TableEntry* entries;
    char16_t* texts;
};

constexpr int kLangs = 32;
// A slot with loaded 0 is free. Slots are not reused, and languages without a usable table take
// one too, so a 33rd language finds no table.
LangTable tables[kLangs];

// Decodes the escapes "\n", "\t" and "\\" of one line's text in place.
int32_t unescape(char16_t* s, int32_t n)
{
    // The output never overtakes the input, so one buffer serves both. An unknown escape or a
    // final backslash is kept as it stands; an escaped backslash is consumed as a pair, so the "n"
    // after it stays a letter.
    int32_t out = 0;
    for (int32_t i = 0; i < n; ++i) {
        char16_t c = s[i];
        if (c == u'\\' && i + 1 < n) {
            char16_t e = s[i + 1];
            if (e == u'n' || e == u't' || e == u'\\') {
                c = e == u'n' ? u'\n' : e == u't' ? u'\t' : u'\\';
                ++i;
            }
        }
        s[out++] = c;
    }
    return out;
}

int compare_entries(const void* a, const void* b)
{
    // Compared rather than subtracted, as a difference could overflow. Ids should be unique within
    // a table: qsort leaves the order of equals open, and the search returns whichever it meets
    // first.
    int32_t x = static_cast<const TableEntry*>(a)->id, y = static_cast<const TableEntry*>(b)->id;
    return x < y ? -1 : x > y;
}

// Parses "id<TAB>text" lines; comments (#) and malformed lines are skipped.
int table_parse(LangTable* t, const unsigned char* data, size_t size)
{
    size_t units = enc_utf8_to_utf16(reinterpret_cast<const char*>(data), size, nullptr, 0);
    // Newlines plus one bound the number of entries, as the last line may lack its newline.
    int lines = 1;
    for (size_t i = 0; i < size; ++i) lines += data[i] == '\n';
    t->texts = static_cast<char16_t*>(mem_heap_malloc((units + 1) * sizeof(char16_t)));
    t->entries = static_cast<TableEntry*>(mem_heap_malloc(size_t(lines) * sizeof(TableEntry)));
    // One of the two blocks may be allocated at this point; table_get frees both.
    if (!t->texts || !t->entries) return -8001;
    enc_utf8_to_utf16(reinterpret_cast<const char*>(data), size, t->texts, units);
    t->texts[units] = 0;
    int n = 0;
    size_t pos = 0;
    while (pos < units) {
        size_t end = pos;
        while (end < units && t->texts[end] != u'\n') ++end;
        size_t p = pos;
        int64_t id = 0;
        while (p < end && t->texts[p] >= u'0' && t->texts[p] <= u'9' && id < 0x7fffffff)
            id = id * 10 + (t->texts[p++] - u'0');
        // For "12<TAB>Open" at the start of the block, p stops at 2, so the entry gets id 12,
        // offset 3 and count 4.
        if (p > pos && p < end && t->texts[p] == u'\t' && n < lines) {
            size_t text_end = end;
            if (text_end > p + 1 && t->texts[text_end - 1] == u'\r') --text_end;
            int32_t count = unescape(t->texts + p + 1, int32_t(text_end - p - 1));
            t->entries[n++] = {int32_t(id), int32_t(p + 1), count};
        }
        pos = end + 1;
    }
    qsort(t->entries, size_t(n), sizeof(TableEntry), compare_entries);
    t->count = n;
    return 0;
}

LangTable* table_get(int lang)
{
    LangTable* free_slot = nullptr;
    for (LangTable& t : tables) {
        if (t.loaded && t.lang == lang) return t.loaded > 0 ? &t : nullptr;
        if (!t.loaded && !free_slot) free_slot = &t;
    }
    if (!free_slot) return nullptr;
    // The slot is marked unusable before the attempt, so a language that fails is remembered and
    // its resource is not looked for again.
    LangTable* t = free_slot;
    *t = {lang, -1, 0, nullptr, nullptr};
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (resource_find(u"STRTAB", u"1", lang, &data, &size) == 0 && table_parse(t, data, size) == 0) {
        t->loaded = 1;
        return t;
    }
    mem_heap_free(t->texts);
    mem_heap_free(t->entries);
    t->texts = nullptr;
    t->entries = nullptr;
    t->count = 0;
    return nullptr;
}

StrTabLookup lookup = strtab_resource_lookup;

// The ten result slots; a slot grows when a longer text arrives. Each thread has its
// own: a text handed out lasts for ten more loads of the thread that asked for it, and a
// project read on a thread of its own loads texts while the window is being built.
struct Slot {
    char16_t* text;
    size_t capacity;
};
// The destructor runs when the thread ends, so a text must be copied if it is to outlive the
// thread that loaded it.
struct SlotRing {
    Slot slots[10] = {};
    int position = 0;
    ~SlotRing()
    {
        for (Slot& s : slots) mem_heap_free(s.text);
    }
};
thread_local SlotRing ring;
char16_t empty_text[1] = {0};

// Frees the decoded tables at program exit; the result slots go with their threads.
struct SlotsFree {
    ~SlotsFree()
    {
        for (LangTable& t : tables) {
            mem_heap_free(t.texts);
            mem_heap_free(t.entries);
        }
    }
} slots_free;

}  // namespace

int strtab_resource_lookup(int lang, int id, const char16_t** text, int* count)
{
    LangTable* t = table_get(lang);
    if (!t) return 0;
    // An empty table starts with hi at -1 and skips the loop.
    int lo = 0, hi = t->count - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (t->entries[mid].id == id) {
            *text = t->texts + t->entries[mid].offset;
            *count = t->entries[mid].count;
            return 1;
        }
        if (t->entries[mid].id < id) lo = mid + 1;
        else hi = mid - 1;
    }
    return 0;
}

// Null restores the resource lookup. The previous function is returned so that the caller can put
// it back.
StrTabLookup strtab_lookup_set(StrTabLookup next)
{
    StrTabLookup old = lookup;
    lookup = next ? next : strtab_resource_lookup;
    return old;
}

int strtab_find(int lang, int id, const char16_t** text, int* count)
{
    const char16_t* t = nullptr;
    int n = 0;
    // An empty text counts as missing, which lets strtab_load go on to the next language. The
    // outputs are written only on success.
    if (!lookup(lang, id, &t, &n) || n <= 0 || !t) return 0;
    *text = t;
    *count = n;
    return 1;
}

const char16_t* strtab_load(int id, char16_t* dst, int size)
{
    ring.position = ring.position == 9 ? 0 : ring.position + 1;
    Slot& slot = ring.slots[ring.position];
    const char16_t* text = nullptr;
    int count = 0;
    int found = strtab_find(lang_langid_get(), id, &text, &count) || strtab_find(1033, id, &text, &count) ||
                strtab_find(1031, id, &text, &count);
    if (found && size_t(count) + 1 > slot.capacity) {
        char16_t* grown = static_cast<char16_t*>(mem_heap_realloc(slot.text, (size_t(count) + 1) * sizeof(char16_t)));
        if (grown) {
            slot.text = grown;
            slot.capacity = size_t(count) + 1;
        } else {
            // The slot keeps its old, smaller buffer, and the caller gets an empty string.
            found = 0;
        }
    }
    char16_t* result = slot.text ? slot.text : empty_text;
    // Clears what an earlier load left, so an id that is not found gives "" and not an old text.
    if (slot.text) slot.text[0] = 0;
    if (found) {
        for (int i = 0; i < count; ++i) result[i] = text[i];
        result[count] = 0;
    }
    if (dst) {
        size_t n = str_len(result);
        // The copy is all or nothing: a text of 5 units needs a size of 6, and with 5 dst becomes
        // empty. A negative size means no limit, and size 0 writes nothing. The returned pointer
        // has the whole text in each case.
        if (size < 0 || n + 1 <= size_t(size)) {
            for (size_t i = 0; i <= n; ++i) dst[i] = result[i];
        } else if (size > 0) {
            dst[0] = 0;
        }
    }
    return result;
}

std::u16string strtab_filled(int id, std::initializer_list<std::u16string> values)
{
    std::u16string text = strtab_load(id);
    size_t from = 0;
    for (const std::u16string& value : values) {
        const size_t at = text.find(u"%s", from);
        if (at == std::u16string::npos) break;
        text.replace(at, 2, value);
        // The search resumes behind the inserted value, so a "%s" inside a value is not filled:
        // "%s of %s" with "a%s" and "b" gives "a%s of b". Surplus values are dropped and surplus
        // markers stay.
        from = at + value.size();
    }
    return text;
}
