/*
 * Reads settings by key path and value name from the settings store and finds which product
 * version's key is present. Text results share one static buffer, so a pointer from reg_text_read
 * or reg_product_value_read holds only until the next call of either. Numbers are read into a
 * local buffer and parsed there, which leaves that shared text alone.
 */
#include "platform/reg.h"


#include "core/apputil.h"
#include "core/str.h"
#include "platform/settings.h"

namespace {

char16_t shared_text[260];

// Takes an optional sign and the leading digits and ignores what follows, so "12ab" gives 12; text
// without a digit there fails and leaves *out untouched.
bool parse_int(const char16_t* text, int* out)
{
    long long v = 0;
    int sign = 1;
    const char16_t* p = text;
    if (*p == u'-' || *p == u'+') sign = *p++ == u'-' ? -1 : 1;
    if (*p < u'0' || *p > u'9') return false;
    for (; *p >= u'0' && *p <= u'9' && v < 0x7fffffffLL; ++p) v = v * 10 + (*p - u'0');
    *out = int(sign * (v > 0x7fffffffLL ? 0x7fffffffLL : v));
    return true;
}

}  // namespace

const char16_t* reg_text_read(int root, const char16_t* sub_key, const char16_t* name)
{
    int type = settings_value_read(root, sub_key, name, shared_text, 260);
    return type == SETTINGS_SZ ? shared_text : nullptr;
}

int reg_int_read(int root, const char16_t* sub_key, const char16_t* name)
{
    char16_t text[32];
    // A value too long for the 32 units arrives cut to 31 and still fails the limit of 9.
    if (settings_value_read(root, sub_key, name, text, 32) != SETTINGS_SZ || str_len(text) > 9) return -1;
    int v = -1;
    return parse_int(text, &v) ? v : -1;
}

int reg_product_key_open(char16_t* key, int size, int versions)
{
    static const char16_t* const product_versions[] = {u"26.0", u"25.0", u"24.0"};
    for (int i = 0; i < versions && i < 3; ++i) {
        const size_t room = size_t(size);
        str_copy_bounded(key, str_registry_root(), room);
        size_t n = str_len(key);
        str_copy_bounded(key + n, u"\\ORMIX", room - n);
        n = str_len(key);
        str_copy_bounded(key + n, product_versions[i], room - n);
        if (settings_key_exists(REG_ROOT_MACHINE, key)) return 1;
    }
    if (size > 0) key[0] = 0;
    return 0;
}

const char16_t* reg_product_value_read(const char16_t* name)
{
    char16_t key[128];
    if (!reg_product_key_open(key, 128, 3)) return nullptr;
    const int type = settings_value_read(REG_ROOT_MACHINE, key, name, shared_text, 260);
    // An expandable string is returned as stored, with its variables not expanded.
    return type == SETTINGS_SZ || type == SETTINGS_EXPAND_SZ ? shared_text : nullptr;
}

int reg_allow_copy()
{
    int v = reg_int_read(REG_ROOT_USER, str_registry_root(), u"allow_copy_registry");
    char16_t text[32];
    int type = settings_value_read(REG_ROOT_USER, str_registry_root(), u"allow_copy_registry", text, 32);
    return type == SETTINGS_SZ && v == 0 ? 0 : 1;
}

int reg_company_key_create(const char16_t** key)
{
    *key = str_registry_root();
    return settings_key_create(*key);
}
