// Dimension value texts (value, name, tolerances, under-text) and their layout as
// the six text placements of a drawing record, and the reading angle of the text.
#pragma once
#include "annotation/dimdraw.h"

enum : int { DIM_TEXT_CAP = 512, DIM_RAISED_CAP = 32 };

// The value as text with the raised millimetre digit of architectural notation:
// 0, or -1 when the text is hidden (a zero value while zero values are hidden).
// out_zero (optional) tells a zero value.
int dim_value_text_format(ProjectModel* model, const DimSelector* sel, double value, char16_t* text,
                          char16_t* raised, const DimStyle* style, int* out_zero);
// head in front of text (DIM_TEXT_CAP units).
void dim_text_prepend(char16_t* text, const char16_t* head);
// The diameter sign and a blank in front of text.
void dim_diameter_sign_prepend(char16_t* text);
// An angle in degrees with the style's decimals and "°"; -1 when hidden as zero.
int dim_angle_text_format(ProjectModel* model, const DimSelector* sel, double angle, int decimals, char16_t* text);
// The dimension's name with its value by the name mode (1 "name=value", 2 the name
// alone); *named is set when the dimension has a name.
void dim_name_prefix(ProjectModel* model, int dim, char16_t* text, char16_t* raised, int* named, int mode_filter);
// Tolerance mode (0 none, 1 symmetric, 2 upper and lower) and texts, the value text
// with prefix (plain) and with the room the raised digit, tolerances and suffix need
// (padded). Buffers of DIM_TEXT_CAP units.
void dim_tolerance_texts(ProjectModel* model, const char16_t* value_text, int* mode, char16_t* tol1, char16_t* tol2,
                         char16_t* padded, char16_t* plain, const char16_t* raised, const DimStyleTexts* texts);
// Fills the six text placements, the text block size and the two boxes of the record.
void dim_text_layout(ProjectModel* model, const DimSelector* sel, DimDrawCache* c, const Point3* anchor,
                     const char16_t* value_text, const char16_t* raised, double angle, double rotation,
                     int measure_anchor_kind, int vsign, int upsign, int mirror, const DimStyle* style,
                     const DimStyleTexts* texts);
// The text angle upright, turned with the album view on a sheet; *turned tells it.
double dim_text_angle(ProjectModel* model, const DimDrawCache* c, double angle, const DimSelector* sel,
                      int view_kind, int* turned);
