// What the computer, the graphics system and the AR/VR runtime are, for the system
// information dialog. The computer and display facts are read again at every opening;
// the OpenXR runtime is asked once per run and its instance kept until exit.
#pragma once
#include <cstdint>

// Fills the operating system, processor and display texts; 0.
int sysinfo_collect();
// The device parts: 0, or a negative code when their source cannot be read.
int sysinfo_cpu_collect();
int sysinfo_display_collect();
// Reads the system's files below root (tests); null restores "/".
void sysinfo_root_set(const char* root);

const char16_t* sysinfo_build_number_get();
const char16_t* sysinfo_cpu_name_get();
const char16_t* sysinfo_cpu_count_get();
const char16_t* sysinfo_display_adapters_get();

// 1 when the instance already exists, 0 after a successful query, negative otherwise
// (an OpenXR result minus 200000, or -8010 without the OpenGL extension).
int xr_runtime_query();
// Quiets the runtime loader's log (unless the user asked for it with XR_LOADER_DEBUG):
// called first thing in main, before any thread runs; false when it came too late.
bool xr_loader_quiet_start();
void xr_instance_destroy();
const char16_t* xr_runtime_name_get();
const char16_t* xr_runtime_version_get();

// The runtime's extensions decide the features: 1 OpenGL, 16 holographic remoting;
// -8010 when the OpenGL extension (version 5 or later) is missing.
struct XrExtensionInfo {
    const char* name;
    uint32_t version;
};
int xr_extension_flags(const XrExtensionInfo* extensions, int count);
// "major.minor.patch" of a packed runtime version.
void xr_version_text(uint64_t version, char16_t* out, int capacity);

// The dialog's rows in order: group boxes, their fields and their ends.
enum SysInfoRowKind : int { SYSINFO_GROUP = 4, SYSINFO_END = 7, SYSINFO_FIELD = 12, SYSINFO_MULTILINE = 13 };
struct SysInfoRow {
    int kind;
    int label;  // string id
    const char16_t* text;
};
// Fills rows (at least 16) and returns the count.
int sysinfo_rows(SysInfoRow* rows, int capacity);

// Command 50020: collects, asks the runtime, shows the dialog.
int sysinfo_cmd();
