// Parameter pages: a list of typed parameters shown one row each, a label and an editor
// that reads the value through a getter and writes every change at once through a
// setter, grouped into sections. The page runs as a dialog (section list, scrolling
// rows, "Reset" and "Close") or as a captionless popup panel that closes when it loses
// the activation. Codes: -8001 memory, -8002 index outside 1..count, -8003 argument,
// -8010 a getter or setter of another type than asked for.
#pragma once
#include <cstdint>

struct ParamList;
struct ProjectModel;

enum : int {
    PARAM_EMPTY = 0, PARAM_SECTION = 1, PARAM_CAPTION = 2, PARAM_CHECK = 3, PARAM_RADIO = 4, PARAM_CHOICE = 5,
    PARAM_NUMBER = 6, PARAM_LENGTH_2DEC = 7, PARAM_LENGTH_PROJECT = 8, PARAM_LENGTH_4DEC = 9, PARAM_SLIDER = 10,
    PARAM_FOLDER = 12, PARAM_TEXT = 13, PARAM_COLOUR = 14, PARAM_MENU = 15, PARAM_PEN = 16, PARAM_BUTTON = 17,
    PARAM_GROUPED_INT = 19,
};

// Getter types 1..6 and setter types 1..6 of a parameter.
enum : int { PARAM_GET_INT = 1, PARAM_GET_BYTE = 2, PARAM_GET_DOUBLE = 3, PARAM_GET_TEXT = 4,
             PARAM_GET_TEXT_FILL = 5, PARAM_GET_PEN_COLOUR = 6 };
enum : int { PARAM_SET_INT = 1, PARAM_SET_INT_ROW = 2, PARAM_SET_BOOL = 3, PARAM_SET_DOUBLE = 4,
             PARAM_SET_TEXT = 5, PARAM_SET_TEXT_ROW = 6 };
enum : int { PARAM_ENABLED_MODEL = 1, PARAM_ENABLED_ROW = 2 };

union ParamGetter {
    int (*integer)(ProjectModel* model);
    uint8_t (*byte)(ProjectModel* model, const ParamList* list, int index, ProjectModel* other);
    double (*number)(ProjectModel* model);
    const char16_t* (*text)(ProjectModel* model);
    void (*text_fill)(ProjectModel* model, char16_t* out, int capacity);
};

union ParamSetter {
    void (*integer)(ProjectModel* model, int value);
    int (*integer_row)(ProjectModel* model, int value, int index, int old_value);
    void (*truth)(ProjectModel* model, bool value);
    void (*number)(ProjectModel* model, double value);
    void (*text)(ProjectModel* model, const char16_t* value);
    int (*text_row)(ProjectModel* model, const char16_t* value, int index, const char16_t* old_value);
};

union ParamEnabled {
    int (*model)(ProjectModel* model);
    uint8_t (*row)(ProjectModel* model, const ParamList* list, int index, ProjectModel* other);
};

struct ParamOption {
    int64_t value;
    int32_t string_id;  // 0: a separator in a menu
};

struct ParamDesc {
    int32_t kind;
    char16_t* label;  // owned; used when label_id is 0
    int32_t label_id;
    int32_t layout_flag;
    int32_t own_value;
    int32_t option_count;
    ParamOption* options;  // owned, 1-based
    double minimum, maximum;  // equal: the kind's default range
    int32_t inverted;
    int32_t refresh_others;
    int32_t getter_type;
    ParamGetter getter;
    int32_t setter_type;
    ParamSetter setter;
    int32_t enabled_type;
    ParamEnabled enabled;
};

struct ParamList {
    int32_t count;
    ParamDesc* params;  // owned, 1-based
    char16_t* title;    // owned
    void (*reset)(ProjectModel* model);
};

// Appends a zeroed parameter of the kind with a label (string id or text, may be null);
// its index, or -8001 with the list unchanged.
int param_list_add(ParamList* list, int kind, int label_id, const char16_t* label);
// Options of a choice or menu row, copied: 0, -8002 or -8001.
int param_options_set(ParamList* list, int index, const ParamOption* options, int count);
int param_list_title_set(ParamList* list, const char16_t* title);
// Frees everything the list owns; the list is zero afterwards.
void param_list_free(ParamList* list);

// Runs the page; popup 1: the captionless panel. The engine's result.
int param_page_run(ProjectModel* model, ParamList* list, int popup);
// Command 51405: the "Settings" panel without rows; 0.
int settings_page_cmd(ProjectModel* model);

// Getter and setter dispatch by the parameter's types. The setters redraw every view.
int param_get_int(ProjectModel* model, const ParamList* list, int index, int* value);
int param_get_double(ProjectModel* model, const ParamList* list, int index, double* value);
int param_get_text(ProjectModel* model, const ParamList* list, int index, char16_t* out, int capacity);
int param_get_colour(ProjectModel* model, const ParamList* list, int index, double rgb[3]);
int param_set_int(ProjectModel* model, const ParamList* list, int index, int value);
int param_set_double(ProjectModel* model, const ParamList* list, int index, double value);
int param_set_text(ProjectModel* model, const ParamList* list, int index, const char16_t* value);
// 1 enabled (also without a query), 0 disabled, or -8002.
int param_enabled_get(ProjectModel* model, const ParamList* list, int index);
