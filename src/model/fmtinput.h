// Numeric input: value lists typed with units and evaluated by the expression dialect,
// one value with a fallback, the number after a comma, grouped integers and prices.
#pragma once

struct ProjectModel;
struct VariantParamList;

// Up to count values from text, evaluated by the expression dialect (expr/expreval.h);
// unit kind 1 the project unit, 2 "mm", 3 "inch", 4 inch or mm by the project, other
// none. flags bit 0: left-out values are 0 (else the one before). The expressions know
// the project's parameters and then those of extra (null or empty: none). 0 when read,
// 1 when not (empty text, failed evaluation, no value, left-out first, no memory for the
// joined parameters).
int fmt_values_evaluate(ProjectModel* model, const char16_t* text, double* values, int* read_count, int count,
                        int flags, int unit_kind, const VariantParamList* extra);
// The unit word of a unit kind of fmt_values_evaluate ("" for none).
const char16_t* fmt_unit_word(ProjectModel* model, int unit_kind);
// 0 with the value, or 1 with the fallback.
int fmt_value_parse_or_default(ProjectModel* model, double fallback, double* value, const char16_t* text,
                               int unit_kind, const VariantParamList* extra);
// 0 no comma or a value below tolerance, 1 a value, 2 nothing after the comma.
int fmt_comma_value_parse(ProjectModel* model, const char16_t* text, double* value, unsigned char* present);
int fmt_int_parse_grouped(ProjectModel* model, const char16_t* text);
// The normalised price text (a static buffer of 128 units); kind 0 other, 1 per piece,
// 2 per m or ft, 3 per m² or ft², 4 per m³ or ft³, 5 on request.
const char16_t* fmt_price_text_parse(const char16_t* text, int* kind, double* value);
