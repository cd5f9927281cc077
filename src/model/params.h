// The project's variant parameters: named values that expressions can use.
#pragma once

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
