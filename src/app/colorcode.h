// Colour codes typed by the user: "#" and three hexadecimal pairs, the three pairs
// alone, or the word RAL and a number of the RAL colour range.
#pragma once

// 0 and the RAL colour's 0..255 components, or -8010 for a number the table lacks.
int ral_colour_find(int number, int* red, int* green, int* blue);
// The colour of a code text as 0..255 components: 0, or -8010 when the text is no code
// (outputs untouched). Blanks may stand around "#" and between the pairs; a pair has one
// or two digits; text after the code is ignored.
int colour_code_parse(const char16_t* text, int rgb[3]);
