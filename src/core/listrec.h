// Lists of opaque fixed-size records, the five-value mixed list, the six-array
// list and lists of int lists.
#pragma once

#include "core/list.h"

// Records of one size (48, 56, 104 or 112 bytes) at 1..count, copied whole.
struct RecordList {
    int32_t count;
    int32_t last;
    unsigned char* items;
};

struct DoublePair {
    double first;
    double second;
};

struct MixedList5 {
    int32_t count;
    int32_t last;
    DoublePair* pairs;
    int32_t* a;
    int32_t* b;
    double* values;
};

struct ListArrays6 {
    int32_t count;
    int32_t last;
    void* arrays[6];
};

struct IntListList {
    int32_t count;
    int32_t last;
    IntList* items;
};

// Appends return the new count or -8001.
int list_rec48_append(const void* record, RecordList* list);
int list_rec56_append(const void* record, RecordList* list);
int list_rec112_append(const void* record, RecordList* list);
// Makes indexes up to count + 1 + n exist (zero-filled); last afterwards, or -8001.
int list_rec104_reserve(RecordList* list, int n);
void list_int_free(RecordList* list);

int list_mixed5_append(double d1, double d2, int32_t a, double d3, int32_t b, MixedList5* list);
void list_arrays4_free(MixedList5* list);
void list_arrays6_free(ListArrays6* list);

// The new number of lists or -8001; a failing item copy is not reported.
int list_intlists_append_copy(const IntList* source, IntListList* lists);
int64_t list_intlists_total(const IntListList* lists);
void list_intlists_free(IntListList* lists);
