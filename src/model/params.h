// The project's variant parameters: named values that expressions can use.
#pragma once
#include <cstdio>

// Four parallel 0-based arrays, each with its own capacity in front of it. A
// parameter whose value text is null (or empty) has its number as its value.
struct VariantParamList {
    int count;
    int names_cap;
    char16_t** names;        // owned wide texts; may be null
    int texts_cap;
    char16_t** value_texts;  // owned wide texts; may be null
    int numbers_cap;
    double* numbers;         // may be null
    int words_cap;
    int* words;              // one word per parameter; the expression evaluation keeps
                             // its "defined" flags here; may be null
};

struct ProjectModel;
struct ProjFileReader;

int params_count(ProjectModel* model);
VariantParamList* params_table(ProjectModel* model);
// Appends copies of name and text (null text: numeric). 0; a null name adds nothing;
// a failed growth frees the whole list and returns its code.
int params_add(ProjectModel* model, const char16_t* name, const char16_t* text, double number, int word);
int params_reserve(VariantParamList* list, int n);
// Frees the value text and stores the number; -1 without numbers or for i < 0.
int params_set_number(VariantParamList* list, int i, double x);
void params_texts_free(VariantParamList* list, int i);
// Frees a list's texts and arrays and zeroes the record.
void params_list_free(VariantParamList* list);
void params_free(ProjectModel* model);
// Appends every parameter of src (names and value texts copied, numbers and words
// taken over) after dst's own. 0, or -8001 / -8002 with dst's entries unchanged.
int params_append_all(VariantParamList* dst, const VariantParamList* src);
// Appends the other list's parameters whose names (exact) are not here yet.
int params_merge(ProjectModel* model, ProjectModel* other);
// 0; -1 when the count cannot be read; 1 when a later step fails.
int params_read(ProjectModel* model, FILE* stream, ProjFileReader* reader);
