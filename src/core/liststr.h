// Lists that own wide strings: plain string lists, fixed 256-character slots,
// labelled points and records of a value with four texts.
#pragma once

#include "core/list.h"
#include "core/mathvec.h"

struct StringList {
    int32_t count;
    int32_t last;
    char16_t** items;  // owned copies; never-written slots are null
};

struct FixedStringList {
    int32_t count;
    int32_t last;
    char16_t (*items)[256];
};

struct PointLabelList {
    int32_t count;
    int32_t last;
    Point3* points;
    int32_t* values;
    char16_t** labels;
};

struct TextRecord {
    double value;
    char16_t* texts[4];
};

struct TextRecordList {
    int32_t count;
    int32_t last;
    TextRecord* items;
};

// Appends return the new count or -8001. A text copy that runs out of memory
// leaves a null text in its slot; the item still counts.
int list_strings_append(const char16_t* text, StringList* list);
// Positions 1..count + 1; the new count, 0 when nothing was done, -8001 when the
// list could not grow (it is then unchanged).
int list_strings_insert_at(const char16_t* text, int position, StringList* list);
// Nothing outside 1..count.
void list_strings_remove_at(int position, StringList* list);
void list_strings_free(StringList* list);

// Texts longer than 255 characters are cut.
int list_strings_append_fixed(const char16_t* text, FixedStringList* list);
void list_int_free(FixedStringList* list);

int list_point_label_append(double x, double y, double z, int32_t value, const char16_t* label,
                            PointLabelList* list);
void list_strings3_free(PointLabelList* list);

int list_rec40_append(double value, const char16_t* text1, const char16_t* text2, const char16_t* text3,
                      const char16_t* text4, TextRecordList* list);
int list_rec40_copy(TextRecordList* list, const TextRecordList* other);
void list_rec40_free(TextRecordList* list);
