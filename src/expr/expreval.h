// Evaluation of typed numbers: a text in the expression dialect, with unit words
// relative to the project's unit, the built-in functions and the project's
// variant parameters, evaluated into the caller's arrays of values.
#pragma once
#include <lua5.3/lua.hpp>

struct VariantParamList;

// Evaluates text as up to n comma-separated values. values[i] gets each number
// (0.0 where there is none) and flags[i] 1 where the slot has no number. Returns
// the 1-based index of the last slot that got a number (0 when none did), -8001
// when the state cannot be created, -8013 when its libraries cannot be opened,
// -8003 for bad arguments, -1 for every script failure (syntax, run time,
// non-numeric or non-finite result, time or memory limits). A table result fills the
// slots of its positive integer keys: one without such keys (the string library, say)
// takes no slot, which leaves the result 0 when nothing else does. unit_name: "mm",
// "inch"...; empty or unknown means millimetres. vars may be null; its words
// are cleared and set to 1 for each parameter defined.
int expr_evaluate_text(int n, double* values, int* flags, const char16_t* text, const char16_t* unit_name,
                       VariantParamList* vars);

// The run phase on a state that holds the compiled text.
int expr_collect_results(lua_State* L, int n, double* values, int* flags, const char16_t* unit_name,
                         VariantParamList* vars);

// Lua C functions of the evaluation.
int expr_define_variables(lua_State* L);   // (unit name, variable list) as light userdata
int expr_results_to_arrays(lua_State* L);  // (results..., n, values, flags) -> last slot filled
int expr_store_chunk(lua_State* L);        // (chunk) kept in the registry
int expr_recall_exact(lua_State* L);       // (value [, tag]) -> exact value

// 1 when a recall tag reads back as that tag after the recall mark: empty, or a
// name that is not a reserved word of the dialect (so never "m").
int expr_recall_tag_valid(const char16_t* tag);
// The exact value remembered for |value| under the tag (model/fmtrecall.h), with the sign
// of value; value itself when nothing matches or the tag is longer than one letter or not
// a valid tag.
double fmt_recall_exact(double value, const char16_t* tag);

// Sort order of OpenXR extension-property records: by name, then by version.
int xr_extension_props_compare(const void* a, const void* b);
