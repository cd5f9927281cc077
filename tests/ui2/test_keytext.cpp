// Key texts: modifier order, keys named by the toolkit and by the fallback table,
// entries without flags, modifiers named in the UI language, and menu labels whose old
// key text is replaced.
#include "ui2/keytext.h"

#include <gtest/gtest.h>

#include <string>

#include <wx/menu.h>

#include "platform/language.h"
#include "support/menukey.h"
#include "support/wxsession.h"
#include "ui2/accel.h"
#include "ui2/uicmdid.h"

namespace {

// The UI language for one test; the one before comes back at the end. It is never read
// back from the stored settings: the suite's settings folder is shared with other test
// binaries running at the same time, which store other languages there.
struct UiLanguage {
    explicit UiLanguage(int id) : before(lang_primary_get()) { lang_select_id(id); }
    ~UiLanguage() { lang_select_id(before); }
    const int before;
};

}  // namespace

TEST(KeyText, EntriesAndSingleKeys)
{
    const UiLanguage english(0x09);
    struct Case {
        const char* what;
        AccelEntry entry;
        const char16_t* before;
        int result;
        const char16_t* text;
    };
    const uint8_t v = ACCEL_VIRTKEY;
    const Case cases[] = {
        {"Ctrl+Shift+X", {uint8_t(v | ACCEL_CONTROL | ACCEL_SHIFT), 0, 'X', 1}, u"", 0, u"Ctrl+Shift+X"},
        {"Ctrl before Alt before Shift", {uint8_t(v | ACCEL_SHIFT | ACCEL_ALT | ACCEL_CONTROL), 0, 0x7C, 1}, u"", 0,
         u"Ctrl+Alt+Shift+F13"},
        {"appended after the text", {uint8_t(v | ACCEL_CONTROL), 0, 166, 1}, u"Go ", 0, u"Go Ctrl+Browser Back"},
        {"arrow, not number pad", {v, 0, 37, 1}, u"", 0, u"Left"},
        {"number pad", {v, 0, 100, 1}, u"", 0, u"KP_4"},
        {"no flags", {0, 0, 'X', 1}, u"keep", -2, u"keep"},
        {"key without a name", {uint8_t(v | ACCEL_ALT), 0, 0xE0, 1}, u"", 0, u"Alt+"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char16_t text[64];
        std::u16string(c.before).copy(text, 63);
        text[std::u16string(c.before).size()] = 0;
        EXPECT_EQ(accel_key_text_append(&c.entry, 64, text), c.result);
        EXPECT_EQ(std::u16string(text), c.text);
    }
    char16_t text[8] = {0};
    EXPECT_EQ(accel_vk_name_append(0xE0, 8, text), -1);
    EXPECT_EQ(accel_vk_name_append(175, 8, text), 0);  // bounded by the buffer
    EXPECT_EQ(std::u16string(text), u"Volume ");
}

// The modifiers are named in the UI language, in tooltips and in what the menus show;
// the label's key stays in the form the toolkit reads, whatever the language.
TEST(KeyText, ModifierNamesFollowTheUiLanguage)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    ASSERT_EQ(accel_defaults_build(0), 0);
    const AccelEntry both = {uint8_t(ACCEL_VIRTKEY | ACCEL_CONTROL | ACCEL_ALT | ACCEL_SHIFT), 0, 'X', 1};
    const struct {
        int language;
        const char16_t* text;
        const char* menu;
    } cases[] = {{0x07, u"Strg+Alt+Umschalt+X", "Strg+T"}, {0x09, u"Ctrl+Alt+Shift+X", "Ctrl+T"},
                 {0x07, u"Strg+Alt+Umschalt+X", "Strg+T"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const UiLanguage language(c.language);
        char16_t text[64] = {0};
        EXPECT_EQ(accel_key_text_append(&both, 64, text), 0);
        EXPECT_EQ(std::u16string(text), c.text);
        accel_menu_key_names_set();
        wxMenu menu;
        wxMenuItem* measure = menu.Append(ui2_wx_id(40329), "Measure");
        accel_menu_texts_set(&menu);
        EXPECT_EQ(measure->GetItemLabel(), "Measure\tCtrl+T");
        EXPECT_EQ(menu_key_shown(measure), c.menu);
    }
    accel_menu_key_names_set();
    accel_free();
}

TEST(KeyText, MenuLabelsGetTheCurrentKeyText)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    ASSERT_EQ(accel_defaults_build(0), 0);
    wxMenu menu;
    wxMenuItem* reset = menu.Append(ui2_wx_id(43117), "Reset view\tCtrl+Q");
    menu.AppendSeparator();
    auto* sub = new wxMenu;
    wxMenuItem* measure = sub->Append(ui2_wx_id(40329), "Measure");
    wxMenuItem* open = sub->Append(ui2_wx_id(242), "Open\tCtrl+O");
    menu.AppendSubMenu(sub, "Tools");
    accel_menu_texts_set(&menu);
    EXPECT_EQ(reset->GetItemLabel(), "Reset view\tX");
    EXPECT_EQ(measure->GetItemLabel(), "Measure\tCtrl+T");
    // No key for the command: the label stays, the text after its tab too.
    EXPECT_EQ(open->GetItemLabel(), "Open\tCtrl+O");
    accel_free();
}
