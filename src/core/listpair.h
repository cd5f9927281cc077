// Lists of int pairs (1-based), double pairs (1-based) and int triples (0-based),
// and lists of pair lists.
#pragma once

#include "core/list.h"

struct IntPairList {
    int32_t count;
    int32_t last;
    int32_t* first;
    int32_t* second;
};

struct DoublePairList {
    int32_t count;
    int32_t last;
    double* first;
    double* second;
};

// Items at 0..count-1.
struct IntTripleList {
    int32_t count;
    int32_t last;
    int32_t* a;
    int32_t* b;
    int32_t* c;
};

struct IntPairListList {
    int32_t count;
    int32_t last;
    IntPairList* items;
};

// Appends return the new count, or -8001 with count and last unchanged.
int list_intpair_append(int32_t first, int32_t second, IntPairList* list);
int list_doublepair_append(double first, double second, DoublePairList* list);
int list_inttriple_append(int32_t a, int32_t b, int32_t c, IntTripleList* list);
void list_intpair_free(IntPairList* list);
void list_intpair_free(DoublePairList* list);
void list_inttriple_free(IntTripleList* list);

int list_intpair_copy(IntPairList* list, const IntPairList* other);
int list_intpair_append_all(IntPairList* list, const IntPairList* other);
// -1 (out unchanged) when the lists differ in count or are empty; -8001 (out
// unchanged) when out of memory; otherwise out holds the pairs and 0.
int list_intpair_from_lists(IntPairList* out, const IntList* firsts, const IntList* seconds);
// Binary search in a list sorted by second (signed), then first (unsigned).
int list_intpair_contains_sorted(const IntPairList* list, int32_t second, int32_t first);
typedef int (*ListPairCompareFn)(int32_t first1, int32_t second1, int32_t first2, int32_t second2);
void list_intpair_subtract_sorted(IntPairList* list, const IntPairList* other, ListPairCompareFn compare);
int list_intpair_union_sorted(IntPairList* out, const IntPairList* a, const IntPairList* b,
                              ListPairCompareFn compare);

int list_intpairlists_append_copy(const IntPairList* source, IntPairListList* lists);
int list_intpairlists_copy(IntPairListList* lists, const IntPairListList* other);
void list_intpairlists_free(IntPairListList* lists);
