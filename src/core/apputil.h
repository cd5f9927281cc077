// Program-wide utilities: build and system information, product constants, the UTC
// time stamp, resources with language fallback, opening links and documents, and
// the releases the application makes at exit.
#pragma once
#include <cstddef>
#include <cstdio>

// Build date ("YYYY-MM-DD") from the program's resources, or the empty string.
const char16_t* str_compile_date();
// Date, " // ", time, e.g. "2026-01-08 // 09:30:50".
const char16_t* str_build_info();
// Fully qualified host name; the buffer keeps its previous content on failure.
const char16_t* str_computer_name();
const char16_t* str_user_name();
// Current UTC time as "YYYY-MM-DDThh:mm:ss.mmmZ".
const char16_t* str_utc_timestamp();

// The program's version as users read it (the About box, --version).
const char16_t* str_program_version();
const char16_t* str_product_name();
const char16_t* str_company_name();
const char16_t* str_version();
const char16_t* str_product_version();
const char16_t* str_product_version_previous();
const char16_t* str_registry_root();
double math_version_number();

// Clock used by the time stamp: milliseconds since 1970-01-01 UTC. Tests replace it;
// null restores the system clock. Returns the previous one.
using AppClockFn = long long (*)();
AppClockFn app_clock_set(AppClockFn clock);

// Resource by name and type: the UI language langid (lang_langid_get), 0x0409, 0x0407,
// neutral (only the neutral language when neutral_only). 0, or -8010 when none has it or
// it is empty.
int file_resource_load(const char16_t* name, const char16_t* type, int langid, size_t* size,
                       const unsigned char** data, int neutral_only);

// Writes a wide text to a C stream (as UTF-8); -1 for a null text, else 0.
int file_write_string(const char16_t* text, FILE* stream);

// Starts the program that opens a target: argv is null-terminated, folder is the
// working folder (may be empty). Returns 0 when it started, else a positive errno.
using AppLauncherFn = int (*)(const char* const* argv, const char* folder);
// Tests inject a launcher; null restores the default (xdg-open). Returns the previous one.
AppLauncherFn file_launcher_set(AppLauncherFn launcher);

// Link kind of a target: its URL scheme in lower case (2..15 characters), else its
// file extension with the '.' (empty when none). Writes into out (size units).
void file_link_kind(const char16_t* target, char16_t* out, size_t size);
// Opens a URL or document with the desktop's handler. 0 when started and also when
// the link kind is not allowed (event 25970); a negative code when it cannot be started
// (event 25971).
// The opener starts in folder (the project's document folder; null or empty: the current one).
int file_open_document(const char16_t* folder, const char16_t* target, const char16_t* title);

// Display-adapter lookup binding of the system information dialog: 0 when the
// adapters can be listed; the result of the first call is kept.
int file_setupapi_bind();

// Extra text that the frame caption appends; null unless the application set it.
const char16_t* str_caption_extra_get();
void str_caption_extra_set(const char16_t* text);
void str_caption_extra_free();
// Exit-time releases of objects this program never creates on Linux.
void file_mapping_release();
void file_http_shutdown();
