#include "ui2/keytext.h"

#include <gtk/gtk.h>

#include <iterator>

#include <wx/accel.h>
#include <wx/menu.h>

#include "core/str.h"
#include "platform/strtab.h"
#include "ui2/accel.h"
#include "ui2/uicmdid.h"
#include "ui2/uitext.h"

namespace {

struct KeyName {
    uint16_t vk;
    const char16_t* name;
};

// Keys the toolkit does not name.
const KeyName kFallback[] = {
    {5, u"X1 mouse button"},      {6, u"X2 mouse button"},        {29, u"nonconvert"},
    {31, u"mode change request"}, {160, u"Left Shift"},           {161, u"Right Shift"},
    {162, u"Left Ctrl"},          {163, u"Right Ctrl"},           {164, u"Left Menu"},
    {165, u"Right Menu"},         {166, u"Browser Back"},         {167, u"Browser Forward"},
    {168, u"Browser Refresh"},    {169, u"Browser Stop"},         {170, u"Browser Search"},
    {171, u"Browser Favorites"},  {172, u"Browser Start and Home"}, {173, u"Volume Mute"},
    {174, u"Volume Down"},        {175, u"Volume Up"},            {176, u"Next Track"},
    {177, u"Previous Track"},     {178, u"Stop Media"},           {179, u"Play/Pause Media"},
    {181, u"Select Media"},
};

struct KeyCode {
    uint16_t vk;
    int code;
};

// Virtual keys the toolkit knows under its own codes; letters and digits are the same.
const KeyCode kCodes[] = {
    {3, WXK_CANCEL},       {8, WXK_BACK},          {9, WXK_TAB},           {12, WXK_CLEAR},
    {13, WXK_RETURN},      {16, WXK_SHIFT},        {17, WXK_CONTROL},      {18, WXK_ALT},
    {19, WXK_PAUSE},       {20, WXK_CAPITAL},      {27, WXK_ESCAPE},       {32, WXK_SPACE},
    {33, WXK_PAGEUP},      {34, WXK_PAGEDOWN},     {35, WXK_END},          {36, WXK_HOME},
    {37, WXK_LEFT},        {38, WXK_UP},           {39, WXK_RIGHT},        {40, WXK_DOWN},
    {41, WXK_SELECT},      {42, WXK_PRINT},        {43, WXK_EXECUTE},      {44, WXK_SNAPSHOT},
    {45, WXK_INSERT},      {46, WXK_DELETE},       {47, WXK_HELP},         {91, WXK_WINDOWS_LEFT},
    {92, WXK_WINDOWS_RIGHT}, {93, WXK_WINDOWS_MENU}, {106, WXK_NUMPAD_MULTIPLY}, {107, WXK_NUMPAD_ADD},
    {108, WXK_NUMPAD_SEPARATOR}, {109, WXK_NUMPAD_SUBTRACT}, {110, WXK_NUMPAD_DECIMAL}, {111, WXK_NUMPAD_DIVIDE},
    {144, WXK_NUMLOCK},    {145, WXK_SCROLL},
};

// The toolkit's code of a virtual key, 0 when it has none.
int wx_code(uint16_t vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;
    if (vk >= 96 && vk <= 105) return WXK_NUMPAD0 + (vk - 96);
    for (const KeyCode& k : kCodes)
        if (k.vk == vk) return k.code;
    return 0;
}

int append(const wxString& text, int size, char16_t* buffer)
{
    char16_t wide[64];
    char16_t* got = ui2_wide_text_get(text, wide, 64);
    if (!got) return -1;
    const size_t n = str_len(buffer);
    if (n < size_t(size)) str_copy_bounded(buffer + n, got, size_t(size) - n);
    ui2_window_text_free(got, wide);
    return 0;
}

// Ctrl, Alt and Shift in the order of a key text, with the ids of their names in the
// UI language and the names the toolkit reads in a menu label's key.
const struct {
    uint8_t flag;
    int name_id;
    const char16_t* toolkit;
} kModifiers[] = {{ACCEL_CONTROL, 61001, u"Ctrl"}, {ACCEL_ALT, 61002, u"Alt"}, {ACCEL_SHIFT, 61003, u"Shift"}};

// The key text with the modifiers' names of the UI language or the toolkit's.
int key_text_append(const AccelEntry* entry, int size, char16_t* buffer, bool toolkit_names)
{
    if (!entry || !buffer || size <= 0) return -8003;
    if (entry->flags == 0) return -2;
    for (const auto& m : kModifiers) {
        if (!(entry->flags & m.flag)) continue;
        const char16_t* name = toolkit_names ? m.toolkit : strtab_load(m.name_id);
        if (!*name || append(ui2_wx_text(name) + "+", size, buffer) < 0) return -3;
    }
    accel_vk_name_append(entry->key, size, buffer);
    return 0;
}

}  // namespace

int accel_vk_name_append(uint16_t vk, int size, char16_t* buffer)
{
    if (!buffer || size <= 0) return -8003;
    wxString name;
    // F1..F24 by number: the toolkit names only the first twelve.
    if (vk >= 0x70 && vk <= 0x87) name = wxString::Format("F%d", vk - 0x70 + 1);
    else if (const int code = wx_code(vk)) name = wxAcceleratorEntry(wxACCEL_NORMAL, code).ToString();
    if (name.empty())
        for (const KeyName& k : kFallback)
            if (k.vk == vk) name = ui2_wx_text(k.name);
    if (name.empty()) return -1;
    return append(name, size, buffer);
}

int accel_key_text_append(const AccelEntry* entry, int size, char16_t* buffer)
{
    return key_text_append(entry, size, buffer, false);
}

void accel_menu_key_names_set()
{
    // The toolkit names the modifiers of a menu's keys in the language the process
    // started in, once; the menus made from now on show the program's own.
    // The class is the toolkit's for the run: it stays referenced.
    static auto* names = static_cast<GtkAccelLabelClass*>(g_type_class_ref(GTK_TYPE_ACCEL_LABEL));
    if (!names) return;
    gchar** fields[] = {&names->mod_name_control, &names->mod_name_alt, &names->mod_name_shift};
    for (size_t i = 0; i < std::size(kModifiers); ++i) {
        const wxString name = ui2_wx_string(kModifiers[i].name_id);
        if (name.empty()) continue;
        g_free(*fields[i]);
        *fields[i] = g_strdup(name.utf8_str());
    }
}

void accel_menu_label(const char16_t* label, const AccelEntry* command_entry, int size, char16_t* out)
{
    if (!out || size <= 0) return;
    str_copy_bounded(out, label ? label : u"", size_t(size));
    if (!command_entry) return;
    for (char16_t* p = out; *p; ++p)
        if (*p == u'\t') *p = 0;
    const size_t n = str_len(out);
    if (n + 1 >= size_t(size)) return;
    out[n] = u'\t';
    out[n + 1] = 0;
    key_text_append(command_entry, size, out, true);
}

void accel_menu_texts_set(wxMenu* menu)
{
    if (!menu) return;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSubMenu()) {
            accel_menu_texts_set(item->GetSubMenu());
            continue;
        }
        if (item->IsSeparator()) continue;
        const AccelEntry* entry = accel_find_by_command(uint16_t(ui2_command_of(item->GetId())));
        if (!entry) continue;
        char16_t old_label[256], label[256];
        char16_t* got = ui2_wide_text_get(item->GetItemLabel(), old_label, 256);
        if (!got) continue;
        accel_menu_label(got, entry, 256, label);
        ui2_window_text_free(got, old_label);
        item->SetItemLabel(ui2_wx_text(label));
    }
}
