// Cells of parts-list rows: the value of one column for one row (an attribute of the
// row's object, a special column, or an aggregate over the row's children), computed
// on demand, cached in the row for computed attributes, and formatted as text.
#pragma once

struct ProjectModel;
struct PartsList;
struct PartsListRow;
struct Variant;

// Extra flag bits of cell values (beside the Variant's own).
enum : unsigned { TABLE_CELL_SCALED = 0x20, TABLE_CELL_CACHED = 0x100 };

// Special column attributes.
enum : int { PLIST_ATTR_QTY = 1, PLIST_ATTR_NAME = 3, PLIST_ATTR_NUMBER = 8, PLIST_ATTR_NAME_TREE = 49,
             PLIST_ATTR_LINE_NO = 50, PLIST_ATTR_MULTIPLIER = 58, PLIST_ATTR_BANDING = 76,
             PLIST_ATTR_HARDWARE = 77, PLIST_ATTR_FIXED = 119 };

// Computes column c of a row into out (cleared first): 0, or -2 for a bad column or a
// null row. quantity: multiply by the quantities; no_indent: no tree indentation;
// cached_only: only a cached value. Getter errors leave out empty.
int table_cell_compute(ProjectModel* model, Variant* out, PartsList* list, int c, PartsListRow* row, int quantity,
                       int no_indent, int cached_only);
int table_cell_compute_at(ProjectModel* model, Variant* out, int a, int c, PartsListRow* row, int quantity,
                          int no_indent, int cached_only);
// The special and plain attribute values; -5 for attribute 0, else the getter's result.
int table_cell_special(ProjectModel* model, Variant* out, int a, PartsListRow* row, int c, int quantity,
                       int no_indent);
// The text of a cell by column c's value type, decimals and format flags; -2 for bad
// indexes, else as table_value_format.
int table_cell_format(ProjectModel* model, Variant* cell, int a, int c, char16_t* buf, int size);
// The same by the registry's value type and decimals of an attribute, both format flags on.
int table_cell_format_attr_value(ProjectModel* model, Variant* cell, int attr, char16_t* buf, int size);
