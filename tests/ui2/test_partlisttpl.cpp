// Parts-list templates from the settings folder: extensions, their order, folders
// skipped and the output extension of XSL templates.
#include "ui2/partlisttpl.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/enc.h"
#include "platform/dirs.h"
#include "ui2/filedlg.h"
#include "support/envoverride.h"

namespace {

// Each test builds a throwaway settings folder with TemplateHome, runs the code under test against
// it and compares what comes back. The template listers report through collect, which appends one
// Found per call to the vector handed over as user. The file dialog reports through
// capture_filters, which leaves its texts in g_filters. TemplateHome has to exist before either is
// asked, since the settings folder is located through XDG_CONFIG_HOME.
struct Found {
    int label;
    std::string name, ext;
};

void collect(void* user, int label, const char16_t* path, int ext_count, const char16_t* ext)
{
    char p[1024], e[16];
    str_wide_to_utf8_buf(path, -1, p, sizeof p);
    str_wide_to_utf8_buf(ext, -1, e, sizeof e);
    EXPECT_EQ(ext_count, 1);
    // Only the file name is kept, so the expectations do not depend on the random part of the
    // temporary folder's path.
    static_cast<std::vector<Found>*>(user)->push_back({label, std::filesystem::path(p).filename().string(), e});
}

// A config home of its own for one test: its settings folder, the variable restored after.
struct TemplateHome {
    TemplateHome()
    {
        char pattern[] = "/tmp/tpl_test_XXXXXX";
        // mkdtemp writes the final name into pattern, which is why it is a writable array. On
        // failure home stays empty, the tests stop at their first assertion and the destructor
        // removes nothing.
        if (mkdtemp(pattern)) home = pattern;
        config.set("XDG_CONFIG_HOME", home.c_str());
        // Cleared after the variable is set, so that the next lookup resolves under the new home
        // and not to a folder remembered from before.
        dirs_cache_clear();
        settings = std::filesystem::path(home) / "ormix-viewer" / "ORMIX26.0";
    }
    ~TemplateHome()
    {
        if (!home.empty()) std::filesystem::remove_all(home);
        dirs_cache_clear();
    }
    // A copy would delete the folder in its own destructor while the original still uses it.
    TemplateHome(const TemplateHome&) = delete;
    TemplateHome& operator=(const TemplateHome&) = delete;
    std::string home;
    EnvOverride config;
    std::filesystem::path settings;
};

}  // namespace

TEST(PartlistTemplates, ExtensionsInOrderFoldersSkippedXslGivesXml)
{
    namespace fs = std::filesystem;
    TemplateHome t;
    ASSERT_FALSE(t.home.empty());
    const fs::path& settings = t.settings;
    const fs::path excel = settings / "ormix_partlist_templates_excel";
    // A folder whose name ends in a wanted extension: it must not be counted as a template.
    fs::create_directories(excel / "c.xlsx");
    for (const char* name : {"b.xlsm", "a.xlsx", "d.XLSX", "e.xlsxx", "f.xls"}) std::ofstream(excel / name) << "x";
    fs::create_directories(settings / "ormix_partlist_templates_xml");
    std::ofstream(settings / "ormix_partlist_templates_xml" / "t.xsl") << "x";

    std::vector<Found> found;
    // Of the five files, e.xlsxx and f.xls are refused because the whole extension has to match.
    // The rest come grouped by extension, .xlsx before .xlsm, and d.XLSX counts as .xlsx whatever
    // its case, so b.xlsm is last despite its name.
    EXPECT_EQ(ui2_partlist_templates_excel(collect, &found), 3);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].name, "a.xlsx");
    EXPECT_EQ(found[0].ext, ".xlsx");
    EXPECT_EQ(found[1].name, "d.XLSX");
    EXPECT_EQ(found[2].name, "b.xlsm");
    EXPECT_EQ(found[2].ext, ".xlsm");
    EXPECT_EQ(found[2].label, 24226);
    found.clear();
    EXPECT_EQ(ui2_partlist_templates_xml(collect, &found), 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].ext, ".xml");
    EXPECT_EQ(found[0].label, 24205);
    EXPECT_EQ(ui2_partlist_templates_word(collect, &found), 0);  // no folder: nothing
}

namespace {

std::vector<std::string> g_filters;

int capture_filters(const FileDialogRequest* request, char16_t (*)[1024])
{
    // Emptied on each call, so the list describes the latest dialog only.
    g_filters.clear();
    for (int i = 0; i < request->filter_count; ++i) {
        char text[1100];
        str_wide_to_utf8_buf(request->filter_texts[i], -1, text, sizeof text);
        g_filters.push_back(text);
    }
    return 0;
}

}  // namespace

// The file dialog for lists offers the list kinds, then one entry per template: Excel,
// Word, XML, each named by its file; other kinds get none.
TEST(PartlistTemplates, ListDialogOffersEveryTemplate)
{
    TemplateHome t;
    ASSERT_FALSE(t.home.empty());
    for (const char* kind : {"excel", "word", "xml"})
        std::filesystem::create_directories(t.settings / (std::string("ormix_partlist_templates_") + kind));
    std::ofstream(t.settings / "ormix_partlist_templates_xml" / "t.xsl") << "x";
    std::ofstream(t.settings / "ormix_partlist_templates_word" / "w.docx") << "x";
    std::ofstream(t.settings / "ormix_partlist_templates_excel" / "a.xlsx") << "x";
    file_dialog_answer_set(capture_filters);

    FileDialogResult result{};
    EXPECT_EQ(file_open_dialog(&result, 0, 34, 0, 0, nullptr), 0);
    // Eight fixed list kinds take indexes 0 to 7, so the three templates follow at 8, 9 and 10.
    ASSERT_EQ(g_filters.size(), 8u + 3u);
    EXPECT_EQ(g_filters[0], "Text data, automatic separator (*.csv; *.txt)");
    EXPECT_EQ(g_filters[8], "Spreadsheet from template: \"a.xlsx\" (*.xlsx)");
    EXPECT_EQ(g_filters[9], "Document from template: \"w.docx\" (*.docx)");
    EXPECT_EQ(g_filters[10], "XML from template: \"t.xsl\" (*.xml)");
    // The template files are still on disk here, yet this kind offers its single filter alone.
    EXPECT_EQ(file_open_dialog(&result, 0, 8, 0, 0, nullptr), 0);
    EXPECT_EQ(g_filters, std::vector<std::string>{"Curve files (*.omcurv)"});

    // The answer function is shared by the whole program, so it is taken out again before other
    // tests open a dialog.
    file_dialog_answer_set(nullptr);
}
