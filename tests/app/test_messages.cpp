// Message dialogs, suppressible messages and the terms prompt.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/appterms.h"
#include "platform/dirs.h"
#include "app/manual.h"
#include "model/dlgmsg.h"
#include "support/envoverride.h"
#include "support/scratchdir.h"

namespace {

std::vector<std::u16string> asked;
int answer_check = 0;
int answer_yes_no = 7;

int answer(int kind, int, const char16_t* text, int)
{
    asked.push_back(text);
    return kind == DLG_KIND_YES_NO ? answer_yes_no : answer_check;
}

struct Answered {
    Answered()
    {
        asked.clear();
        dlg_messages_clear();
        msg_suppressed_load();
        dlg_message_answer_set(answer);
    }
    ~Answered()
    {
        dlg_message_answer_set(nullptr);
        msg_suppressed_clear();
        dlg_messages_clear();
    }
};

}  // namespace

TEST(Messages, TickedOnceIsNotShownAgainForTheRun)
{
    Answered a;
    answer_check = 0;
    dlg_message_show(21839, 1, 1, nullptr);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], u"This function requires at least 1 part");
    answer_check = 1;  // the user ticks "Don't show this message again!"
    dlg_message_show(21839, 1, 1, nullptr);
    EXPECT_EQ(msg_suppressed_get(21839), 1);
    dlg_message_show(21839, 1, 1, nullptr);
    EXPECT_EQ(asked.size(), 2u);  // only flashed in the prompt line now
    // A composed text is never suppressed.
    dlg_message_text_show(u"This function requires at least 1 part", 1, 0, nullptr);
    EXPECT_EQ(asked.size(), 3u);
    msg_suppressed_clear();
    EXPECT_EQ(msg_suppressed_get(21839), 0);
}

TEST(Messages, YesNoAddsTheQuestionMarkAndNoIsSeven)
{
    Answered a;
    answer_yes_no = 7;
    EXPECT_EQ(dlg_yes_no(u"", u"Replace the file", 0), 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], u"Replace the file?");
    answer_yes_no = 1;
    EXPECT_EQ(dlg_yes_no(u"Title", u"Really? Yes", 0), 1);
    EXPECT_EQ(asked[1], u"Really? Yes");
    // A long question is cut so that the mark still fits.
    std::u16string long_question(700, u'x');
    dlg_yes_no(u"", long_question.c_str(), 0);
    EXPECT_EQ(asked[2].size(), 510u);
    EXPECT_EQ(asked[2].back(), u'?');
    // Without an answer and without a display nothing waits for a user.
    dlg_message_answer_set(nullptr);
    EXPECT_EQ(dlg_yes_no(u"", u"Go", 0), 0);
    EXPECT_EQ(dlg_message_small(u"Done", nullptr), 0);
}

TEST(Terms, MarkerDecidesAndAcceptWritesTheTime)
{
    // The marker lives in the user's settings folder: one of the test's own.
    char home[] = "/tmp/terms_test_XXXXXX";
    ASSERT_TRUE(mkdtemp(home));
    const EnvOverride config("XDG_CONFIG_HOME", home);
    dirs_cache_clear();
    const std::string folder = std::string(home) + "/ormix-viewer/ORMIX26.0/";
    const std::string marker = folder + "TERMS_AND_CONDITIONS_ACCEPTED.txt";
    static int shown = 0;
    shown = 0;
    static std::u16string seen_text;
    dirs_marker_write(u"TERMS_AND_CONDITIONS_ACCEPTED", u"");  // an empty line is no acceptance
    dlg_terms_answer_set([](int, const char16_t* text) {
        ++shown;
        seen_text = text;
        return 2;
    });
    EXPECT_EQ(dlg_terms_prompt(), -3);
    EXPECT_EQ(shown, 1);
    EXPECT_NE(seen_text.find(u"Terms and Conditions"), std::u16string::npos);
    dlg_terms_answer_set([](int, const char16_t*) {
        ++shown;
        return 1;
    });
    EXPECT_EQ(dlg_terms_prompt(), 0);
    char16_t line[260];
    ASSERT_EQ(dirs_marker_read(u"TERMS_AND_CONDITIONS_ACCEPTED", line), 0);
    std::u16string stamp = line;
    ASSERT_EQ(stamp.size(), 24u);  // 2026-12-16T10:20:30.123Z
    EXPECT_EQ(stamp[10], u'T');
    EXPECT_EQ(stamp.back(), u'Z');
    EXPECT_EQ(dlg_terms_prompt(), 0);  // accepted before: not shown again
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(dlg_terms_show(1), 0);
    dlg_terms_answer_set(nullptr);
    std::remove(marker.c_str());
    rmdir(folder.c_str());
    rmdir((std::string(home) + "/ormix-viewer").c_str());
    rmdir(home);
    dirs_cache_clear();
}

namespace {
std::vector<std::u16string> opened;
int record_open(const char16_t* path)
{
    opened.push_back(path);
    return 0;
}
}  // namespace

TEST(Manual, TryOrderAndTheMessage)
{
    const std::string root = scratch_dir_make("ormix-manual-test").string();
    ASSERT_FALSE(root.empty());
    const std::string folder = root + "/ormix-viewer/ORMIX26.0";
    dirs_mkdir_p(std::u16string(folder.begin(), folder.end()).c_str());
    std::remove((folder + "/Manual_VIEWER_eng.pdf").c_str());
    EnvOverride env{{"XDG_DATA_DIRS", root.c_str()}, {"LC_ALL", "fr_FR.UTF-8"}};
    dirs_cache_clear();
    app_manual_opener_set(record_open);
    Answered a;

    // Nothing there: the message names the first path tried, the French one.
    opened.clear();
    EXPECT_EQ(app_manual_open(47264), -1);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(dlg_message_count(), 1);
    const std::u16string first = std::u16string(folder.begin(), folder.end()) + u"/Manual_VIEWER_fra.pdf";
    EXPECT_EQ(std::u16string(dlg_message_at(0)->text), u"Manual file \"" + first + u"\" not found");

    // Only the English manual: it opens.
    FILE* f = std::fopen((folder + "/Manual_VIEWER_eng.pdf").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(app_manual_open(47264), 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::u16string(folder.begin(), folder.end()) + u"/Manual_VIEWER_eng.pdf");

    // A German UI tries German, English, German, German.
    env.set("LC_ALL", "de_DE.UTF-8");
    char16_t slots[4][256];
    app_manual_names(47264, slots);
    EXPECT_EQ(std::u16string(slots[0]), u"Handbuch_VIEWER_deu.pdf");
    EXPECT_EQ(std::u16string(slots[1]), u"Manual_VIEWER_eng.pdf");

    app_manual_opener_set(nullptr);
    dirs_cache_clear();
    std::filesystem::remove_all(root);
}
