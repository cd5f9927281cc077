// Placeholders in sheet texts: "$DATE", "$PAGE", "$LINE3", "$ATTR(3)", user references
// and the rest, replaced by their values before a text is drawn.
#pragma once

struct ProjectModel;

// The text with every $-placeholder replaced, for the object (kind, index; index <= 0
// none) on the sheet (0: no sheet placeholders). cam_program 1 or 2 reads the CAM path
// attributes of that program. With replace_empty a placeholder whose value is empty is
// removed, else it stays as written. A new text the caller frees with mem_heap_free, or
// null for a null text or no memory.
char16_t* plot_text_expand(ProjectModel* model, const char16_t* text, int sheet, int kind, int index,
                           int cam_program, int replace_empty);
// Date, time, file, header lines and user references only; empty values never replace.
char16_t* plot_text_expand_basic(ProjectModel* model, const char16_t* text);

// The matchers, each given the text at a "$": a new value text (possibly empty) with
// *length the units the placeholder takes, "$" included; else null, *length untouched.
char16_t* plot_text_fixed_placeholder(ProjectModel* model, const char16_t* at, int* length);
char16_t* plot_text_sheet_placeholder(ProjectModel* model, int sheet, const char16_t* at, int* length);
char16_t* plot_text_line_placeholder(ProjectModel* model, const char16_t* at, int* length);
// A well-formed "$ATTR(id)" sets *length even when the value cannot be read (null).
char16_t* plot_text_attr_placeholder(ProjectModel* model, int kind, int index, int cam_program, const char16_t* at,
                                     int* length);
char16_t* plot_text_field_placeholder(ProjectModel* model, const char16_t* at, int* length);

// Where a text is expanded: the arguments of plot_text_expand after the text.
struct PlotTextPlace {
    int sheet, kind, index, cam_program, replace_empty;
};
char16_t* plot_text_expand_at(ProjectModel* model, const char16_t* text, const PlotTextPlace& place);
