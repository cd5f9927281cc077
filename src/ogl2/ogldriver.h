// What the GL driver says about itself: the report text of the system-information
// dialog, the start-up driver check with its two warnings, and extension presence.
#pragma once

struct WideBuffer;

// The identification read from the current context (UTF-8 strings as the driver gives them).
struct GlDriverInfo {
    const char* version;
    const char* vendor;
    const char* renderer;
    int context_flags;
    int major, minor;   // context version
    int compatibility;  // the compatibility-profile bit is set
    int max_renderbuffer_size;
    int max_texture_size;
    const char* const* extensions;  // null names print as empty
    int extension_count;
};

// Appends the report lines (CR LF each; extensions ten to a line). 0 or -8001.
int ogl2_gl_report_format(WideBuffer* out, const GlDriverInfo* info);
// The driver check: message 21976 for a vendor beginning with "intel" (any case, with
// its "don't show again" value), 21975 below OpenGL 3.2 or without the compatibility
// profile. Always 0: start-up goes on.
int ogl2_gl_driver_check_info(const GlDriverInfo* info);
// Builds and shows one driver box: the message, vendor, renderer and version lines.
void ogl2_gl_driver_message_show(int id, const char* vendor, const char* renderer, const char* version,
                                 const char* dont_show_value);
// 1 when the context version is at least major.minor.
int ogl2_gl_version_at_least(const GlDriverInfo* info, int major, int minor);
// 1 when the extension list names the extension.
int ogl2_gl_extension_listed(const GlDriverInfo* info, const char* name);

// The settings value that keeps the driver warning's "don't show again".
inline constexpr const char* ogl2_driver_warning_value = "{E30AC989-4447-4201-AF38-F992DB8FE233}";
