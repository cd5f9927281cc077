// Texts of annotation records: fixed-size buffers and fixed-width ANSI fields.
#pragma once

// Copies src into out (room for cap units with the terminator) when it fits, else
// leaves out empty: a text cut in the middle would be a different text. 1 when copied
// and non-empty.
int ann_copy_fit(char16_t* out, int cap, const char16_t* src);
// The same, cutting a long text to cap - 1 units instead.
void ann_copy_cut(char16_t* out, int cap, const char16_t* src);
// A fixed-width ANSI field (it ends at its first NUL or at width bytes) through the
// code page table into out (cap units); empty when the text does not fit.
void ann_ansi_field(const char* bytes, int width, char16_t* out, int cap);
