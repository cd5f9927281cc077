// The driver report and the start-up driver check, on given identification values.
#include "platform/usersettings.h"
#include "core/wbuf.h"
#include "ogl2/ogldriver.h"
#include "ogl2/oglfbo.h"
#include "ogl2/oglpixfmt.h"
#include "model/dlgmsg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text is copied into a string before wbuf_free, so the result stays valid after the buffer is
// gone. A failed format is recorded without ending the calling test.
std::u16string report_of(const GlDriverInfo& info)
{
    WideBuffer buf = {};
    EXPECT_EQ(ogl2_gl_report_format(&buf, &info), 0);
    std::u16string s = wbuf_cstr(&buf);
    wbuf_free(&buf);
    return s;
}

// Fields without a parameter start at zero, so a record has no extensions and no context flags
// until a test sets them. The renderer is fixed, which is why the expected texts name llvmpipe.
GlDriverInfo info_of(const char* vendor, const char* version, int major, int minor, int compat)
{
    GlDriverInfo info = {};
    info.vendor = vendor;
    info.version = version;
    info.renderer = "llvmpipe";
    info.major = major, info.minor = minor, info.compatibility = compat;
    return info;
}

// accepted holds the sample counts to grant, asked the requests in the order they came, so a test
// can check the number of tries as well as the outcome.
struct Chooser {
    std::vector<int> accepted;
    std::vector<int> asked;
};

int chooser_accepts(void* user, int samples)
{
    auto* c = static_cast<Chooser*>(user);
    // Logged before the lookup, so that refused counts show up in asked too.
    c->asked.push_back(samples);
    for (int a : c->accepted)
        if (a == samples) return 1;
    return 0;
}

}  // namespace

TEST(OglPixelFormat, SampleRetryFourTwoNone)
{
    // The requests must stop at the first count accepted: with {2, 0}, 4 is refused, 2 is taken
    // and 0 is never asked for. When nothing is accepted, samples keeps its initial -9.
    struct Case {
        const char* what;
        std::vector<int> accepted;
        int rc, samples, flags;
        std::vector<int> asked;
    } cases[] = {
        {"4 accepted", {4, 2, 0}, 0, 4, FBB_MULTISAMPLED, {4}},
        {"4 refused, 2 accepted", {2, 0}, 0, 2, FBB_MULTISAMPLED, {4, 2}},
        {"4 and 2 refused", {0}, 0, 0, 0, {4, 2, 0}},
        {"nothing accepted", {}, -1, -9, 0, {4, 2, 0}},
    };
    for (const Case& c : cases) {
        Chooser chooser{c.accepted, {}};
        // The binding starts out multisampled with 8 window samples, a count no row expects, so
        // the checks below show that the call rewrites it. Refusing 4 and 2 must clear the flag as
        // well.
        FrameBufferBinding binding = {FBB_MULTISAMPLED, 0, nullptr, 8};
        int samples = -9;
        EXPECT_EQ(ogl2_pixel_samples_choose(chooser_accepts, &chooser, ogl2_context_msaa_samples(), &samples, &binding),
                  c.rc)
            << c.what;
        EXPECT_EQ(samples, c.samples) << c.what;
        EXPECT_EQ(binding.flags, c.flags) << c.what;
        EXPECT_EQ(binding.window_samples, c.flags ? c.samples : 0) << c.what;
        EXPECT_EQ(chooser.asked, c.asked) << c.what;
    }
}

TEST(OglDriver, ReportListsExtensionsTenToALine)
{
    std::vector<std::string> names;
    // 21 names make two full lines of ten and a third line holding a single name.
    for (int i = 0; i < 21; ++i) names.push_back("GL_ext_" + std::to_string(i));
    std::vector<const char*> ptrs;
    // These pointers refer to the strings in names, which must not be changed or resized from here
    // on.
    for (auto& n : names) ptrs.push_back(n.c_str());
    ptrs[3] = nullptr;  // a null name prints as empty
    GlDriverInfo info = info_of("Mesa", "4.5 (Compatibility Profile) Mesa 22.3.6", 4, 5, 1);
    info.context_flags = 0x1a;
    info.extensions = ptrs.data();
    info.extension_count = 21;
    info.max_renderbuffer_size = 8192;
    info.max_texture_size = 16384;
    // The null name still takes its place, leaving two blanks between GL_ext_2 and GL_ext_4. The
    // last line keeps the separators of its nine empty places before the backslash. The context
    // flags print as bare hexadecimal, 0x1a as 1a.
    std::u16string want =
        u"GL_VERSION: 4.5 (Compatibility Profile) Mesa 22.3.6\r\n"
        u"GL_VENDOR: Mesa\r\n"
        u"GL_RENDERER: llvmpipe\r\n"
        u"GL_CONTEXT_FLAGS: 1a\r\n"
        u"GL_EXTENSIONS: \"\"\"\r\n"
        u"GL_ext_0 GL_ext_1 GL_ext_2  GL_ext_4 GL_ext_5 GL_ext_6 GL_ext_7 GL_ext_8 GL_ext_9\\\r\n"
        u"GL_ext_10 GL_ext_11 GL_ext_12 GL_ext_13 GL_ext_14 GL_ext_15 GL_ext_16 GL_ext_17 GL_ext_18 GL_ext_19\\\r\n"
        u"GL_ext_20         \\\r\n"
        u"\"\"\"\r\n"
        u"GL_MAX_RENDERBUFFER_SIZE: 8192\r\n"
        u"GL_MAX_TEXTURE_SIZE: 16384\r\n";
    EXPECT_EQ(report_of(info), want);
    // GL_ext_20 lies behind the null entry, so the search has to step over it instead of stopping
    // there. GL_ext_3 is the name that was nulled.
    EXPECT_EQ(ogl2_gl_extension_listed(&info, "GL_ext_20"), 1);
    EXPECT_EQ(ogl2_gl_extension_listed(&info, "GL_ext_3"), 0);
    EXPECT_EQ(ogl2_gl_extension_listed(&info, "GL_ext_2"), 1);
}

TEST(OglDriver, CheckWarnsAndStartUpGoesOn)
{
    // ids gives the messages in order, the vendor warning 21976 before the version warning 21975.
    // Version 4.1 is above 3.2 but still warns, because the row has no compatibility profile.
    struct Case {
        const char* what;
        const char* vendor;
        const char* version;
        int major, minor, compat;
        std::vector<int> ids;
    } cases[] = {
        {"good driver", "Mesa", "4.5 (Compatibility Profile) Mesa 22.3.6", 4, 5, 1, {}},
        {"intel vendor, any case", "iNTEL Open Source", "4.6 Mesa", 4, 6, 1, {21976}},
        {"below 3.2", "ATI", "3.1.0", 3, 1, 1, {21975}},
        {"core profile only", "ATI", "4.1 Core", 4, 1, 0, {21975}},
        {"both", "Intel", "2.1", 2, 1, 1, {21976, 21975}},
    };
    for (const Case& c : cases) {
        // The message list outlives a check, so without this the counts of earlier rows would add
        // up.
        dlg_messages_clear();
        GlDriverInfo info = info_of(c.vendor, c.version, c.major, c.minor, c.compat);
        EXPECT_EQ(ogl2_gl_driver_check_info(&info), 0) << c.what;
        // A wrong count ends the test here, before the loop below indexes a message that may not
        // exist.
        ASSERT_EQ(dlg_message_count(), (int)c.ids.size()) << c.what;
        for (size_t i = 0; i < c.ids.size(); ++i) EXPECT_EQ(dlg_message_at((int)i)->id, c.ids[i]) << c.what;
    }
    // The boxes carry the driver lines; a version with a blank splits into two lines.
    dlg_messages_clear();
    GlDriverInfo info = info_of("Intel", "3.1 Build 27", 3, 1, 1);
    ogl2_gl_driver_check_info(&info);
    ASSERT_EQ(dlg_message_count(), 2);
    // Index 1 is the version warning, as the vendor warning comes first.
    std::u16string text = dlg_message_at(1)->text;
    EXPECT_EQ(text,
              u"The currently active video-card or -driver may be insufficient to run the ORMIX modeller correctly."
              u"\n\nVideo-driver vendor: Intel\nVideo-driver: llvmpipe\nDriver-Version: Build 27\n"
              u"OpenGL-Version: 3.1\n");
    dlg_messages_clear();
    // Only the two strings change: major and minor stay 3 and 1, still below 3.2, while the text
    // prints 2.1 from the string. Without a blank in it there is no Driver-Version line.
    info.version = "2.1";
    info.vendor = "ATI";
    ogl2_gl_driver_check_info(&info);
    ASSERT_EQ(dlg_message_count(), 1);
    text = dlg_message_at(0)->text;
    EXPECT_NE(text.find(u"\nOpenGL-Version: 2.1\n"), std::u16string::npos);
    EXPECT_EQ(text.find(u"Driver-Version"), std::u16string::npos);

    // "Don't show again" turns the vendor warning off, not the version warning.
    settings_user_int_set(ogl2_driver_warning_value, 1);
    dlg_messages_clear();
    GlDriverInfo both = info_of("Intel", "2.1", 2, 1, 1);
    ogl2_gl_driver_check_info(&both);
    ASSERT_EQ(dlg_message_count(), 1);
    EXPECT_EQ(dlg_message_at(0)->id, 21975);
    // The setting is shared with later tests, which would otherwise miss the vendor warning.
    settings_user_int_set(ogl2_driver_warning_value, 0);
    dlg_messages_clear();
}
