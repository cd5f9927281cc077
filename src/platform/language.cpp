/*
 * Chooses the interface language and answers lookups about the languages on offer. At selection an
 * id comes from the registry or, failing that, from the locale environment variables, and is
 * turned into the primary id and full UI id held here for the getters. The other lookups search
 * one constant table by menu command, language id or display name, each with a fixed answer when
 * nothing matches. Until a selection is made, the getters report English.
 */
#include "platform/language.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/reg.h"
#include "platform/settings.h"
#include "core/apputil.h"
#include "core/env.h"
#include "core/liststr.h"
#include "core/str.h"

namespace {

// The first row doubles as the fallback of lang_name_get, so order matters. The count 27 is
// repeated in lang_table_get and must change with the table. Rows whose enabled field is 0 are
// passed over by the name and list lookups, but still found by command and by lang_code_get.
const LangRow rows[27] = {
    {49401, u"LANG_GERMAN", 0x7, u"deu", u"Deutsch (Germany)", u"Deutsch", 1, 1},
    {49402, u"LANG_ENGLISH", 0x9, u"eng", u"English", u"English", 1, 1},
    {49404, u"LANG_BULGARIAN", 0x2, u"bgr", u"български (Bulgaria)", u"български", 1, 1},
    {49408, u"LANG_SPANISH", 0xa, u"esp", u"Español (Spain)", u"Español", 1, 1},
    {49403, u"LANG_FRENCH", 0xc, u"fra", u"Français (France)", u"Français", 1, 1},
    {49406, u"LANG_GREEK", 0x8, u"gre", u"Ελληνικά (Greek)", u"Ελληνικά", 1, 1},
    {49412, u"LANG_ITALIAN", 0x10, u"ITA", u"Italiano (Italy)", u"Italiano", 1, 1},
    {49409, u"LANG_DUTCH", 0x13, u"nld", u"Nederlands (Netherlands)", u"Nederlands", 1, 1},
    {49426, u"LANG_NORWEGIAN", 0x14, u"nor", u"Norge (Norway)", u"Norge", 1, 1},
    {49415, u"LANG_POLISH", 0x15, u"pol", u"Polski (Poland)", u"Polski", 1, 1},
    {49416, u"LANG_PORTUGUESE", 0x16, u"ptg", u"Português (Portugal)", u"Português", 1, 2},
    {49423, u"LANG_ROMANIAN", 0x18, u"rom", u"Românesc (România)", u"Românesc", 1, 1},
    {49427, u"LANG_FINNISH", 0xb, u"fin", u"Suomi (Finland)", u"Suomi", 1, 1},
    {49414, u"LANG_SWEDISH", 0x1d, u"swe", u"Svenska (Sweden)", u"Svenska", 1, 1},
    {49410, u"LANG_ARABIC", 0x1, u"ara", u"عربي (Saudi Arabia)", u"عربي", 1, 1},
    {49422, u"LANG_CHINESE_TRADITIONAL", 0x7c04, u"twn", u"繁體中文 (Taiwan)", u"繁體中文", 1, 1},
    {49417, u"LANG_CHINESE", 0x4, u"chn", u"中文 (China)", u"中文", 1, 2},
    {49411, u"LANG_HEBREW", 0xd, u"HEB", u"עברית (Israel)", u"עברית", 1, 1},
    {49405, u"LANG_JAPANESE", 0x11, u"jpn", u"日本語 (Japan)", u"日本語", 1, 1},
    {49418, u"LANG_INDONESIAN", 0x21, u"IND", u"Bahasa (Indonesia)", u"Bahasa", 1, 1},
    {49420, u"LANG_KOREAN", 0x12, u"kor", u"한국어 (Korea)", u"한국어", 1, 1},
    {49425, u"LANG_THAI", 0x1e, u"tha", u"Thaï (Thailand)", u"Thaï", 1, 1},
    {49421, u"LANG_VIETNAMESE", 0x2a, u"vie", u"Tiếng Việt (Vietnam)", u"Tiếng Việt", 1, 1},
    {49424, u"LANG_ALBANIAN", 0x1c, u"alb", u"Shqipëria (Albania)", u"Shqipëria", 1, 1},
    {49419, u"LANG_AMHARIC", 0x5e, u"amh", u"Amharic (Aethiopia)", u"Amharic", 1, 1},
    {49413, u"LANG_RUSSIAN", 0x19, u"rus", u"русский (Russia)", u"русский", 0, 1},
    {49407, u"LANG_TURKISH", 0x1f, u"trk", u"Turkce (Turkey)", u"Turkce", 1, 1},
};

// Locale language codes to primary language ids.
struct LocaleCode {
    const char* code;
    unsigned short id;
};
// Wider than the table above: codes such as "cs" or "hu" give an id that has no row. Three
// Norwegian codes share one id.
const LocaleCode locale_codes[] = {
    {"ar", 0x1}, {"bg", 0x2}, {"zh", 0x4}, {"cs", 0x5}, {"da", 0x6}, {"de", 0x7}, {"el", 0x8}, {"en", 0x9},
    {"es", 0xa}, {"fi", 0xb}, {"fr", 0xc}, {"he", 0xd}, {"hu", 0xe}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12},
    {"nl", 0x13}, {"nb", 0x14}, {"nn", 0x14}, {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18}, {"ru", 0x19},
    {"hr", 0x1a}, {"sk", 0x1b}, {"sq", 0x1c}, {"sv", 0x1d}, {"th", 0x1e}, {"tr", 0x1f}, {"id", 0x21}, {"vi", 0x2a},
    {"am", 0x5e},
};

int primary_id = 0x9;
// Primary id 0x9 with sublanguage 1 in the bits from 10 up: 0x9 | 1 << 10 is 0x409.
int ui_id = 0x409;

std::u16string product_key() { return std::u16string(str_registry_root()) + u"\\" + str_product_version(); }

}  // namespace

int lang_langid_get() { return ui_id; }
int lang_primary_get() { return primary_id; }

// Returns a primary id, or the full 0x7c04 for Traditional Chinese; 0xffff means that the name
// decides nothing.
int lang_from_locale_name(const char* name)
{
    if (!name || !*name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) return 0xffff;
    // Traditional Chinese: Taiwan, Hong Kong and the Hant script.
    if (std::strncmp(name, "zh", 2) == 0 &&
        (std::strstr(name, "_TW") || std::strstr(name, "_HK") || std::strstr(name, "_MO") || std::strstr(name, "Hant")))
        return 0x7c04;
    // "de_DE.UTF-8" is cut to "de" and gives 0x7. Comparing lengths as well keeps a longer code
    // such as "fil" from matching "fi".
    size_t n = std::strcspn(name, "_.@-");
    for (const LocaleCode& c : locale_codes)
        if (std::strlen(c.code) == n && std::strncmp(name, c.code, n) == 0) return c.id;
    return 0xffff;
}

int lang_langid_read()
{
    int id = reg_int_read(REG_ROOT_USER, str_registry_root(), u"LangID");
    // The user's choice goes before the machine-wide value, which is kept under the product
    // version's key; -1 stands for no value in both reads.
    if (id == -1) id = reg_int_read(REG_ROOT_MACHINE, product_key().c_str(), u"LangID");
    if (id != -1) return id;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string value = env_read_or(var, "");
        // The first variable that is not empty decides, even when its locale is unknown: with
        // LC_ALL set to "C", LANG is not consulted and the result is 0xffff.
        if (!value.empty()) return lang_from_locale_name(value.c_str());
    }
    return 0xffff;
}

void lang_select() { lang_select_id(lang_langid_read()); }

void lang_select_id(int id)
{
    // 0xffff leaves the current ids as they are, so a first selection without a usable language
    // stays English.
    if (id != 0xffff) {
        // Used when no enabled row has the id: 0x5 becomes 0x405. Portuguese has sublanguage 2 in
        // its row, so 0x16 becomes 0x816.
        int sub = 1;
        for (const LangRow& r : rows)
            if (r.enabled && r.id == id) {
                sub = r.sublanguage;
                break;
            }
        primary_id = id;
        // Traditional Chinese carries its full id; sublanguage 1 leaves it unchanged.
        ui_id = id == 0x7c04 ? 0x7c04 : (id | sub << 10);
    }
    // Done on every call, even for 0xffff, so that C library number parsing and printing use a
    // point as the decimal sign whatever the language.
    std::setlocale(LC_NUMERIC, "C");
}

// Stores the choice as decimal text, so command 49401 writes "7", along with its key name. The ids
// in use do not change here; that takes a lang_select call.
bool lang_langid_store(int command)
{
    const char16_t* key_name = nullptr;
    int id = lang_by_command(command, &key_name);
    std::u16string text;
    for (char c : std::to_string(id)) text.push_back(char16_t(c));
    const char16_t* key = nullptr;
    if (reg_company_key_create(&key) != 0) return false;
    return settings_value_write(key, u"LangID", text.c_str()) == 0 &&
           settings_value_write(key, u"LangName", key_name) == 0;
}

const LangRow* lang_table_get(int* count)
{
    if (count) *count = 27;
    return rows;
}

// An unknown command yields English for both the id and the key name, so key_name is filled on
// every path when given.
int lang_by_command(int command, const char16_t** key_name)
{
    for (const LangRow& r : rows)
        if (r.command == command) {
            if (key_name) *key_name = r.key_name;
            return r.id;
        }
    if (key_name) *key_name = u"LANG_ENGLISH";
    return 9;
}

const char16_t* lang_code_get(int language_id)
{
    // 0 asks for the configured language, read afresh rather than taken from primary_id. A result
    // of 0xffff matches no row and ends as "eng".
    if (language_id == 0) language_id = lang_langid_read();
    for (const LangRow& r : rows)
        if (r.id == language_id) return r.code;
    return u"eng";
}

const char16_t* lang_name_get(int language_id, int native)
{
    for (const LangRow& r : rows)
        if (r.enabled && r.id == language_id) return native ? r.native_name : r.display_name;
    return native ? rows[0].native_name : rows[0].display_name;
}

// Takes the name as shown in the list, not the native one; a null or unknown name gives English.
int lang_id_by_display_name(const char16_t* name)
{
    for (const LangRow& r : rows)
        if (r.enabled && name && str_compare(r.display_name, name, 0) == 0) return r.id;
    return 9;
}

int lang_command_by_display_name(const char16_t* name)
{
    for (const LangRow& r : rows)
        if (r.enabled && name && str_compare(r.display_name, name, 0) == 0) return r.command;
    return 49402;
}

int lang_display_names_list(FixedStringList* list)
{
    int n = 0;
    // Only names the list accepted are counted, so the result can be lower than the number of
    // enabled rows.
    for (const LangRow& r : rows)
        if (r.enabled && list_strings_append_fixed(r.display_name, list) > 0) ++n;
    return n;
}

// Works back from a full UI id to a 1-based list position: 0x407 matches the row with 0x7 and
// sublanguage 1, whose display name is then sought in the list.
int lang_list_index(int ui_language_id, const FixedStringList* list)
{
    for (const LangRow& r : rows) {
        if (!r.enabled || ((r.id | r.sublanguage << 10) != ui_language_id && !(r.id == 0x7c04 && ui_language_id == 0x7c04)))
            continue;
        for (int i = 1; i <= list->count; ++i)
            if (str_compare(list->items[i], r.display_name, 0) == 0) return i;
        break;
    }
    // Reached for an unknown id or a name the list lacks; the first entry is the answer then, even
    // if the list is empty.
    return 1;
}
