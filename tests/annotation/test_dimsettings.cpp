// Dimension-settings files over the default styles.
#include <gtest/gtest.h>

#include "annotation/anntables.h"
#include "annotation/dimstyle.h"
#include "platform/dirs.h"
#include "support/envoverride.h"
#include "support/fifo.h"
#include "support/modelfix.h"
#include "support/projwriter.h"
#include "support/scratchdir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Owns a style and its texts from defaults to release. Pass it by reference: a plain copy would
// share the string pointers, and both destructors would release them.
struct Style {
    DimStyle s{};
    DimStyleTexts t{};
    Style() { dim_style_defaults(&s, &t, 1); }
    ~Style()
    {
        dim_style_release(&s);
        dim_style_texts_release(&t);
    }
};

const char* kNs = "http://example.org/dimension_settings/1.0";

// A settings document with the given children, under the given root and namespace.
int read(Style& st, const std::string& children, const std::string& root = "mass-definitions",
         const std::string& ns = kNs)
{
    // An empty namespace leaves the xmlns attribute out altogether, which puts the elements in no
    // namespace rather than in an empty-named one.
    const std::string xml = "<?xml version=\"1.0\"?><" + root + (ns.empty() ? "" : " xmlns=\"" + ns + "\"") + ">" +
                            children + "</" + root + ">";
    const std::string path8 = pw_write_bytes("", std::vector<uint8_t>(xml.begin(), xml.end()));
    // Widening byte by byte gives the right UTF-16 path only while the path is plain ASCII.
    const std::u16string path(path8.begin(), path8.end());
    return dim_settings_xml_read(&st.s, &st.t, path.c_str());
}

// Reads a null pointer as an empty string. The result is a copy, so it stays valid after a
// temporary Style has released its texts.
std::u16string text(const char16_t* s) { return s ? s : u""; }

TEST(DimSettings, WrongRootNamespaceOrFileChangesNothing)
{
    // Each row breaks one thing: the root name, the missing namespace, the wrong namespace. Since
    // the pen in the document is otherwise valid, an unchanged pen shows that the root is checked
    // before any value is stored.
    for (auto [root, ns] : {std::pair<std::string, std::string>{"other", kNs}, {"mass-definitions", ""},
                           {"mass-definitions", "http://example.org/materials/1.0"}}) {
        Style st;
        const int pen = st.s.mass_text_stift;
        EXPECT_EQ(read(st, "<mass_text_stift>7</mass_text_stift>", root, ns), -1);
        EXPECT_EQ(st.s.mass_text_stift, pen);
    }
    Style st;
    EXPECT_EQ(dim_settings_xml_read(&st.s, &st.t, u"/nonexistent/settings.txt"), -1);
    // A FIFO under the settings file's name is passed over without waiting on it.
    TestFolder folder;
    TestFifo fifo(folder.path + "/ormix_mass_settings.txt");
    ASSERT_TRUE(fifo.ok);
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that opened
    // it plainly would hang here instead of returning -1.
    EXPECT_EQ(dim_settings_xml_read(&st.s, &st.t, std::u16string(fifo.path.begin(), fifo.path.end()).c_str()), -1);
    EXPECT_EQ(fifo.released(), 0);
}

TEST(DimSettings, ValuesConvertAsTheirFieldsAsk)
{
    Style st;
    // Both decimal comma and decimal point are read. A pen of 2,7 is cut to 2 and a pen of 0
    // becomes 1, while 12 decimals are limited to 9. The same 0,5 ends as 1 in mass_in_ou but as 0
    // in mass_ohne_mhl, so the field decides the result, not the text. The lower tolerance is
    // stored without its sign.
    ASSERT_EQ(read(st, "<mass_text_stift>2,7</mass_text_stift>"
                       "<mass_linien_stift>0</mass_linien_stift>"
                       "<mass_dezimalen>12</mass_dezimalen>"
                       "<mass_in_ou>0,5</mass_in_ou>"
                       "<mass_ohne_mhl>0,5</mass_ohne_mhl>"
                       "<mass_mit_dm_zeichen>abc</mass_mit_dm_zeichen>"
                       "<mass_font_name></mass_font_name>"
                       "<mass_toleranz_minus>-0.1</mass_toleranz_minus>"
                       "<mass_stil_vortext>a<b>x</b>c</mass_stil_vortext>"
                       "<mass_lage>2</mass_lage><mass_lage>3</mass_lage>"
                       "<unknown><mass_lage>4</mass_lage><deeper/></unknown>"),
              0);
    EXPECT_EQ(st.s.mass_text_stift, 2);
    EXPECT_EQ(st.s.mass_linien_stift, 1);
    EXPECT_EQ(st.s.mass_dezimalen, 9);
    EXPECT_EQ(st.s.mass_in_ou, 1);
    EXPECT_EQ(st.s.mass_ohne_mhl, 0);
    EXPECT_EQ(st.s.mass_mit_dm_zeichen, 1);
    EXPECT_EQ(text(st.s.mass_font_name), text(Style().s.mass_font_name));  // an empty font is kept
    EXPECT_DOUBLE_EQ(st.t.mass_toleranz_minus, 0.1);
    EXPECT_EQ(text(st.t.mass_stil_vortext), u"ac");  // nested elements are skipped
    EXPECT_EQ(st.s.mass_lage, 3);                    // the last one wins; the unknown subtree after it is skipped
}

// The document is well formed and its entity would give mass_lage the value 9. The reader refuses
// the document type itself, so the whole file fails and the entity never reaches a setting.
TEST(DimSettings, ADocumentTypeFails)
{
    Style st;
    const std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY e \"9\">]>"
                            "<mass-definitions xmlns=\"" + std::string(kNs) + "\"><mass_lage>&e;</mass_lage></mass-definitions>";
    const std::string path8 = pw_write_bytes("", std::vector<uint8_t>(xml.begin(), xml.end()));
    const std::u16string path(path8.begin(), path8.end());
    const int lage = st.s.mass_lage;
    EXPECT_EQ(dim_settings_xml_read(&st.s, &st.t, path.c_str()), -1);
    EXPECT_EQ(st.s.mass_lage, lage);
}

// Loading the document defaults reads each settings file from the settings folder into
// its own style and keeps the path it found.
TEST(DimSettings, DocumentDefaultsReadBothFilesFromTheSettingsFolder)
{
    namespace fs = std::filesystem;
    const fs::path home = scratch_dir_make("dimset");
    ASSERT_FALSE(home.empty());
    const EnvOverride config("XDG_CONFIG_HOME", home.string());
    // The folders are cached, so the cache must be emptied after the variable changes; otherwise
    // the load could still look in the folder found earlier.
    dirs_cache_clear();
    const fs::path settings = home / "ormix-viewer" / "ORMIX26.0";
    fs::create_directories(settings);
    auto doc = [](int pen) {
        return "<?xml version=\"1.0\"?><mass-definitions xmlns=\"" + std::string(kNs) + "\"><mass_text_stift>" +
               std::to_string(pen) + "</mass_text_stift></mass-definitions>";
    };
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the model reads it. The pens 7 and 5 differ so that exchanged files would show.
    std::ofstream(settings / "ormix_mass_settings.txt") << doc(7);
    std::ofstream(settings / "ormix_plot_mass_settings.txt") << doc(5);
    {
        // The inner block ends the model's life before its settings folder is removed.
        HeapModel m(0);
        model_defaults_load(m, 1);
        EXPECT_EQ(dim_style_default_get(m, DIM_STYLE_MODEL)->mass_text_stift, 7);
        EXPECT_EQ(dim_style_default_get(m, DIM_STYLE_PLOT)->mass_text_stift, 5);
        const std::u16string kept = m->annotation.dim_settings_paths[DIM_STYLE_MODEL];
        EXPECT_EQ(std::string(kept.begin(), kept.end()), (settings / "ormix_mass_settings.txt").string());
    }
    fs::remove_all(home);
    // Emptied again so that later tests do not get the deleted folder from the cache.
    dirs_cache_clear();
}

}  // namespace

// A child of another name, or of a known name in another namespace, is passed over with
// its subtree; the settings after it are still read.
TEST(DimSettings, UnknownChildrenAreSkippedAndReadingGoesOn)
{
    Style st;
    // An untouched second style supplies the expected mass_lage, so the test does not depend on
    // what the default is.
    const Style defaults;
    // A real setting follows each skipped stretch: pen 6 comes after the nested subtree, and the 4
    // decimals come after the foreign and the empty element. Skipping too much or too little would
    // lose one of them.
    ASSERT_EQ(read(st, "<mass_text_stift>5</mass_text_stift>"
                       "<unknown a=\"1\"><mass_lage>4</mass_lage><deeper><x/></deeper>text</unknown>"
                       "<mass_linien_stift>6</mass_linien_stift>"
                       "<o:mass_lage xmlns:o=\"http://example.org/materials/1.0\">3</o:mass_lage>"
                       "<empty/>"
                       "<mass_dezimalen>4</mass_dezimalen>"),
              0);
    EXPECT_EQ(st.s.mass_text_stift, 5);
    EXPECT_EQ(st.s.mass_linien_stift, 6);
    EXPECT_EQ(st.s.mass_dezimalen, 4);
    EXPECT_EQ(st.s.mass_lage, defaults.s.mass_lage);  // neither the nested nor the foreign one
}
