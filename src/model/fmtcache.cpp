#include "model/fmtcache.h"

#include <chrono>
#include <cstring>

#include "core/hash.h"
#include "core/memheap.h"
#include "core/str.h"
#include "expr/scripthost.h"
#include "model/fmtinput.h"
#include "model/model.h"

namespace {

// Beyond this many slots a text is evaluated without being kept (no table grows without end).
constexpr int32_t kMaxSlots = 1 << 22;

int64_t clock_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The owned key: the unit word, U+0001, the text; null without memory.
char16_t* key_make(const char16_t* unit, const char16_t* text)
{
    const size_t nu = str_len(unit), nt = str_len(text);
    auto* key = static_cast<char16_t*>(mem_heap_malloc((nu + nt + 2) * sizeof(char16_t)));
    if (!key) return nullptr;
    std::memcpy(key, unit, nu * sizeof(char16_t));
    key[nu] = 1;
    std::memcpy(key + nu + 1, text, nt * sizeof(char16_t));
    key[nu + nt + 1] = 0;
    return key;
}

// The slot of key, or the empty slot where it belongs.
FmtKeptValue* slot_find(FmtKeptValue* slots, int32_t capacity, uint32_t hash, const char16_t* key)
{
    for (uint32_t i = hash & uint32_t(capacity - 1);; i = (i + 1) & uint32_t(capacity - 1)) {
        FmtKeptValue* s = &slots[i];
        if (s->hash == 0 || (s->hash == hash && str_compare(s->key, key, 0) == 0)) return s;
    }
}

// Room for one more entry at most half full; false when the table cannot grow.
bool room_for_one(FmtValueCache* c)
{
    if (int64_t(c->count + 1) * 2 <= c->capacity) return true;
    const int32_t capacity = c->capacity ? c->capacity * 2 : 64;
    if (capacity > kMaxSlots) return false;
    auto* slots = static_cast<FmtKeptValue*>(mem_heap_calloc(size_t(capacity), sizeof(FmtKeptValue)));
    if (!slots) return false;
    for (int32_t i = 0; i < c->capacity; ++i)
        if (c->slots[i].hash) *slot_find(slots, capacity, c->slots[i].hash, c->slots[i].key) = c->slots[i];
    mem_heap_free(c->slots);
    c->slots = slots;
    c->capacity = capacity;
    return true;
}

// One evaluation; *keep false when the open paint's budget cut it short or left it out.
int evaluate(ProjectModel* model, const char16_t* text, int unit_kind, double* value, bool* keep)
{
    FmtValueCache* c = &model->kept_values;
    const ScriptRunLimits full = script_run_limits_get();
    *keep = true;
    if (c->paint_depth == 0 || full.milliseconds <= 0)
        return fmt_value_parse_or_default(model, 0.0, value, text, unit_kind, nullptr);
    const int64_t budget = full.milliseconds * 1000000, left = budget - c->paint_spent_ns;
    if (left <= 0) {
        *value = 0.0;
        *keep = false;
        return 1;
    }
    ScriptRunLimits given = full;
    if (left < budget) given.milliseconds = (left + 999999) / 1000000;
    const ScriptRunLimits old = script_run_limits_set(given);
    const int64_t start = clock_ns();
    const int rc = fmt_value_parse_or_default(model, 0.0, value, text, unit_kind, nullptr);
    c->paint_spent_ns += clock_ns() - start;
    script_run_limits_set(old);
    // A text that failed with less than the whole limit may only have run out of the
    // budget: a later paint tries it with the whole limit.
    *keep = rc == 0 || given.milliseconds >= full.milliseconds || c->paint_spent_ns < budget;
    return rc;
}

}  // namespace

int fmt_value_kept(ProjectModel* model, const char16_t* text, int unit_kind, double* value)
{
    *value = 0.0;
    if (!text || !text[0]) return 1;
    FmtValueCache* c = &model->kept_values;
    char16_t* key = key_make(fmt_unit_word(model, unit_kind), text);
    if (!key) return fmt_value_parse_or_default(model, 0.0, value, text, unit_kind, nullptr);
    const uint32_t hash = hash_superfast(key, str_len(key) * sizeof(char16_t), 0);
    if (c->slots) {
        const FmtKeptValue* s = slot_find(c->slots, c->capacity, hash, key);
        if (s->hash) {
            mem_heap_free(key);
            *value = s->value;
            return s->failed;
        }
    }
    bool keep = true;
    const int rc = evaluate(model, text, unit_kind, value, &keep);
    // Growing moves the slots: the place is found again.
    if (keep && room_for_one(c)) {
        FmtKeptValue* s = slot_find(c->slots, c->capacity, hash, key);
        if (!s->hash) {
            *s = FmtKeptValue{hash, rc != 0, *value, key};
            ++c->count;
            return rc;
        }
    }
    mem_heap_free(key);
    return rc;
}

void fmt_value_cache_clear(ProjectModel* model)
{
    FmtValueCache* c = &model->kept_values;
    for (int32_t i = 0; i < c->capacity; ++i) mem_heap_free(c->slots[i].key);
    mem_heap_free(c->slots);
    c->slots = nullptr;
    c->capacity = c->count = 0;
}

void fmt_value_paint_begin(ProjectModel* model)
{
    FmtValueCache* c = &model->kept_values;
    if (c->paint_depth++ == 0) c->paint_spent_ns = 0;
}

void fmt_value_paint_end(ProjectModel* model)
{
    FmtValueCache* c = &model->kept_values;
    if (c->paint_depth > 0) --c->paint_depth;
}
