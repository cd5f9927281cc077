// The texts that come with the program: each decoded by its byte-order mark, the news
// shown for reading only, the terms in the UI language, the acknowledgements with their
// mark as stored.
#include "app/appnews.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/appterms.h"
#include "platform/language.h"
#include "support/envoverride.h"

namespace {

struct Shown {
    int info_only = -1;
    std::u16string text;
};
Shown shown;

bool starts(const std::u16string& text, const std::u16string& head) { return text.compare(0, head.size(), head) == 0; }

}  // namespace

TEST(News, TextsByTheirMarksAndShownForReading)
{
    dlg_terms_answer_set([](int info_only, const char16_t* text) {
        shown = {info_only, text};
        return 1;
    });
    struct Case {
        int (*show)();
        std::u16string head;
    };
    const Case cases[] = {
        {dlg_news_fixes_show, u"News and bug fixes"},       // 8-bit text
        {dlg_news_luxoren_show, u"News of the rendering"},  // UTF-8 after its mark, the mark dropped
    };
    for (const Case& c : cases) {
        shown = {};
        EXPECT_EQ(c.show(), 1);
        EXPECT_EQ(shown.info_only, 1);
        EXPECT_TRUE(starts(shown.text, c.head));
    }
    dlg_terms_answer_set(nullptr);
    EXPECT_EQ(app_resource_text(u"NO_SUCH_TEXT", u"TXT"), u"");
}

TEST(News, AcknowledgementsKeepTheirMarkAndEndAtTheirEnd)
{
    std::u16string text;
    EXPECT_EQ(ack_text_load(&text), 0);
    ASSERT_GT(text.size(), 2u);
    EXPECT_EQ(text[0], u'\xfeff');
    EXPECT_TRUE(starts(text.substr(1), u"ORMIX Viewer uses these libraries"));
    EXPECT_EQ(text.find(u'\0'), std::u16string::npos);
    EXPECT_NE(text.find(u"wxWidgets"), std::u16string::npos);
}

// The terms come in the UI language: German in a German UI (its umlauts decoded), English
// in an English one, which must not take the German copy for want of its own.
TEST(News, TermsInTheUiLanguage)
{
    dlg_terms_answer_set([](int info_only, const char16_t* text) {
        shown = {info_only, text};
        return 1;
    });
    const struct {
        const char* locale;
        std::u16string head;
    } cases[] = {
        {"de_DE.UTF-8", u"Gesch\u00e4ftsbedingungen des ORMIX Viewers"},
        {"en_US.UTF-8", u"Terms and Conditions of the ORMIX Viewer"},
    };
    EnvOverride env;
    for (const auto& c : cases) {
        env.set("LC_ALL", c.locale);
        lang_select();
        shown = {};
        EXPECT_EQ(dlg_terms_show(1), 0);
        EXPECT_TRUE(starts(shown.text, c.head)) << c.locale;
    }
    dlg_terms_answer_set(nullptr);
}
