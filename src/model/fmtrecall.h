// Exact values behind rounded numbers on display: a displayed number followed by
// the recall mark (U+0060) and a tag reads back as the exact value. The store keeps the
// last 256 remembered values; one shown value has at most eight, tagged "" and "a".."g".
#pragma once

struct RbNode;

// Appends the recall suffix to a number text that shows value rounded, and remembers
// value (the text is changed in place; it must have room for three more units).
void fmt_recall_remember(char16_t* text, double value);
// The exact value remembered for |value| under a tag of one unit (0 for the empty tag),
// with the sign of value; value itself when nothing matches. Typed input reads it through
// fmt_recall_exact (expr/expreval.h), which checks the tag against the dialect first.
double fmt_recall_lookup(double value, char16_t tag);
// Empties the store.
void fmt_recall_clear();
// The store's tree orders its entries by shown value, then by tag; the second compare
// takes the shown value alone and finds the first entry of a value.
int fmt_recall_compare(void* ctx, const RbNode* key, const RbNode* node);
int fmt_recall_compare_value(void* ctx, const RbNode* key, const RbNode* node);
