// The UI language: the stored choice ("LangID" of the user's company key, else of the
// product key), else the system's (LC_ALL, LC_MESSAGES, LANG); the language command
// stores a new choice. Numbers stay in the C locale whatever the language.
#pragma once

struct FixedStringList;

struct LangRow {
    int command;
    const char16_t* key_name;
    unsigned short id;  // primary language id (0x7c04 for traditional Chinese)
    const char16_t* code;
    const char16_t* display_name;
    const char16_t* native_name;
    int enabled;
    unsigned short sublanguage;
};

// The UI language id (primary language | sublanguage << 10), e.g. 0x0409.
int lang_langid_get();
// The selected (primary) language id.
int lang_primary_get();
// The stored language id, else the system's; 0xffff when none can be told.
int lang_langid_read();
// The system's language from a locale name such as "pt_PT.UTF-8" (primary id, or
// 0x7c04 for traditional Chinese); 0xffff when unknown.
int lang_from_locale_name(const char* name);
// Selects the UI language and sets the numeric C locale; hands the language to the
// resource loader of core.
void lang_select();
// The same for a given language id (0xffff changes nothing): the language command's
// choice when it could not be stored holds for the run.
void lang_select_id(int id);
// Writes "LangID" and "LangName" of the row with that command; true when written.
bool lang_langid_store(int command);
const LangRow* lang_table_get(int* count);
// The language id and key name of the row with that command; 9 and "LANG_ENGLISH" when none.
int lang_by_command(int command, const char16_t** key_name);
const char16_t* lang_code_get(int language_id);
// The native (native set) or display name of the enabled row with that id; the first
// row's when none has it.
const char16_t* lang_name_get(int language_id, int native);
// The language id (9 when none) and the command (49402 when none) of the enabled row
// with that display name.
int lang_id_by_display_name(const char16_t* name);
int lang_command_by_display_name(const char16_t* name);
// Appends the display names of the enabled rows, in table order; the number appended.
int lang_display_names_list(FixedStringList* list);
// 1-based position in list of the display name of the enabled row whose
// id | sublanguage << 10 is the UI language id; 1 when none is.
int lang_list_index(int ui_language_id, const FixedStringList* list);
