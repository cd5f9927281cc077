// Kept values of attribute texts. A material's attribute may hold a text that the
// expression dialect evaluates; labels show it on every banded edge and in every frame,
// so the text is evaluated once, with the unit it is read in, and its number or its
// failure kept until the text or the project's parameters change. While a paint is open,
// its evaluations share one time budget, the script time limit, so that no paint runs
// longer than one evaluation may. UI thread only, like the evaluation itself.
#pragma once
#include <cstdint>

struct ProjectModel;

struct FmtKeptValue {
    uint32_t hash;   // of the key; 0 for an empty slot
    int32_t failed;  // 1: the text gave no number
    double value;
    char16_t* key;   // owned: the unit word, U+0001, the text
};

struct FmtValueCache {
    FmtKeptValue* slots;     // open addressing, a power of two, at most half full
    int32_t capacity;
    int32_t count;
    int32_t paint_depth;     // open paints; nested ones join the outermost
    int64_t paint_spent_ns;  // evaluation time within the open paint
};

// The number of an attribute text read in the unit kind of fmt_values_evaluate: 0 with
// the value, 1 with 0.0 when the text gives none. A text is evaluated on its first use
// only. Past the open paint's budget a new text is not evaluated and reads as failed
// without being kept, so a later paint evaluates it.
int fmt_value_kept(ProjectModel* model, const char16_t* text, int unit_kind, double* value);
// Forgets every kept value (the parameters changed or are freed); an open paint stays open.
void fmt_value_cache_clear(ProjectModel* model);
// Around one paint's drawing; the budget starts at the outermost begin.
void fmt_value_paint_begin(ProjectModel* model);
void fmt_value_paint_end(ProjectModel* model);
