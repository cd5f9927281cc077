// Layer preset and layer-set files in their text and INI forms.
#include "appearance/layerfile.h"

#include <cstdio>
#include <cstring>

#include "appearance/layer.h"
#include "core/file.h"
#include "core/str.h"
#include "core/strnum.h"
#include "platform/ini.h"

namespace {

// Lines are cut to 1023 characters.
constexpr size_t kLineUnits = 1024;
// Sets announced by an INI file; each costs 768 look-ups, so a damaged count must not
// keep the reader busy for hours.
constexpr int kIniSetsMax = 1000;

// The keys whose spelling depends on the file's language. Both tables are filled by position, so a
// new member must be added at the same place in each. Section names and keys such as Version or
// Status_Name are the same in both languages and are written out where they are used.
struct Keys {
    const char16_t* defaults;
    const char16_t* visible;
    const char16_t* pickable;
    const char16_t* changeable;
    const char16_t* pen;
    const char16_t* linetype;
    const char16_t* layer_count;
    const char16_t* set_count;
};

const Keys german = {u"Vorgabewerte", u"Sichtbar", u"Pickbar", u"Aenderbar", u"Stift", u"Linientyp", u"Anzahl_Layer",
                     u"Anzahl_Status"};
const Keys english = {u"DefaultValues", u"Visible", u"Pickable", u"Changeable", u"Pen", u"Linetype", u"NumberOfLayers",
                      u"Number_of_status"};

// The caller's buffer must hold 512 units. The first copy leaves n at 511 or less, so the
// extension has room for at least its terminator and is cut when the prefix is too long.
void path_with(char16_t* path, const char16_t* prefix, const char16_t* ext)
{
    str_copy_bounded(path, prefix, 512);
    const size_t n = str_len(path);
    str_copy_bounded(path + n, ext, 512 - n);
}

// The next line that is not empty after trimming spaces and tabs; false at the end.
bool next_line(TextStream* ts, char16_t* line)
{
    for (;;) {
        if (file_text_read_line(ts, line, kLineUnits) < 0) return false;
        str_trim_in_place(line);
        if (line[0]) return true;
    }
}

// Counts only lines with content, since next_line passes over blank ones. The buffer is left
// holding the last line skipped.
bool skip_lines(TextStream* ts, char16_t* line, int n)
{
    for (int k = 0; k < n; ++k)
        if (!next_line(ts, line)) return false;
    return true;
}

// Up to max comma-separated integers; the count read ("%d,%d,..." semantics).
int scan_ints(const char16_t* s, int* values, int max)
{
    // Entries behind the count returned keep what the caller put there, which is how callers
    // supply defaults. A comma must follow a number directly: "1,0" gives two values, "1 ,0" only
    // one.
    int n = 0;
    while (n < max) {
        while (*s == u' ' || *s == u'\t') ++s;
        const bool negative = *s == u'-';
        if (*s == u'-' || *s == u'+') ++s;
        if (*s < u'0' || *s > u'9') break;
        long long v = 0;
        // Once v has reached 2^31 further digits are consumed but not added, so v cannot overflow
        // and the scan still arrives at the comma. 5000000000 ends as 2147483647, its negative as
        // -2147483647.
        for (; *s >= u'0' && *s <= u'9'; ++s)
            if (v < 0x80000000LL) v = v * 10 + (*s - u'0');
        if (v > 0x7fffffffLL) v = 0x7fffffffLL;
        values[n++] = int(negative ? -v : v);
        if (*s != u',') break;
        ++s;
    }
    return n;
}

// Reducing to 0 or 1 first matters for the number 48, the code of '0': normalized directly it
// would read as off, while here every nonzero number means on.
char flag(int v) { return char(str_flag_char_normalize(v == 0 ? 0 : 1)); }

// Opens ".txt" and checks its version and language.
const Keys* ini_open_checked(IniFile** ini, const char16_t* prefix, const char16_t* section, int version)
{
    char16_t path[512];
    path_with(path, prefix, u".txt");
    if (ini_open(ini, path) != 0) return nullptr;
    // A missing version reads as -1 and is refused like a wrong one. The file is closed here
    // because the caller closes it only when it gets a key table back.
    if (ini_int_get(*ini, section, u"Version", -1) != version) {
        ini_close(*ini);
        *ini = nullptr;
        return nullptr;
    }
    char16_t language[10];
    ini_text_get(*ini, section, u"Sprache", u"DEUTSCH", language, 10);
    // A file that names no language counts as German, and so does one naming any language but
    // English.
    return str_compare(language, u"ENGLISH", 1) == 0 ? &english : &german;
}

// The file's own fallback switches, read once and used for each layer section that lacks a key.
struct SwitchDefaults {
    int visible, pickable, changeable;
};

SwitchDefaults switch_defaults(const IniFile* ini, const Keys* k)
{
    return {ini_int_get(ini, k->defaults, k->visible, 1), ini_int_get(ini, k->defaults, k->pickable, 1),
            ini_int_get(ini, k->defaults, k->changeable, 1)};
}

// A switch is looked up in the layer's section, then in the file's default section through d, and
// is on when neither has it.
void switches_from_ini(LayerRows rows, int layer, const IniFile* ini, const char16_t* section, const Keys* k,
                       const SwitchDefaults& d)
{
    rows[LAYER_ROW_VISIBLE][layer] = flag(ini_int_get(ini, section, k->visible, d.visible));
    rows[LAYER_ROW_PICKABLE][layer] = flag(ini_int_get(ini, section, k->pickable, d.pickable));
    rows[LAYER_ROW_CHANGEABLE][layer] = flag(ini_int_get(ini, section, k->changeable, d.changeable));
}

// Section names are plain ASCII, so each char is widened singly. The loop ends after copying the
// terminator, so out may be shorter than 64 units if the text fits: "%03d" with 17 gives "017" and
// needs four.
void section_name(char16_t* out, const char* format, int a, int b = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    for (int i = 0; i < 64; ++i)
        if (!(out[i] = char16_t(static_cast<unsigned char>(text[i])))) break;
}

// One set of ".omstat": a line not interpreted, the name, the status and 256 rows.
bool text_set_read(TextStream* ts, char16_t* line, LayerSet* set)
{
    *set = LayerSet{};
    std::memset(set->rows, '1', sizeof(LayerRows));
    // The second read overwrites the line that is not interpreted, so the buffer then holds the
    // name.
    if (!next_line(ts, line) || !next_line(ts, line)) return false;
    str_copy_bounded(set->name, line, LAYER_NAME_UNITS);
    if (!next_line(ts, line)) return false;
    // A line without a number leaves the status at 0 from the reset above.
    scan_ints(line, &set->status, 1);
    for (int i = 1; i <= LAYER_COUNT; ++i) {
        if (!next_line(ts, line)) return false;
        // A line with fewer than three numbers leaves the missing switches on.
        int v[3] = {1, 1, 1};
        scan_ints(line, v, 3);
        for (int row = 0; row < 3; ++row) set->rows[row][i] = flag(v[row]);
    }
    return true;
}

}  // namespace

int layer_file_read(LayerState* state, const char16_t* prefix)
{
    if (layer_preset_file_read(state, prefix) == 0) return 0;
    // A text preset that broke off has already changed part of the state; the INI form then writes
    // over it as far as its own layers reach.
    return layer_info_file_read(state, prefix);
}

int layer_preset_file_read(LayerState* state, const char16_t* prefix)
{
    char16_t path[512];
    path_with(path, prefix, u".omlay");
    TextStream* ts = file_open_text_read(path);
    if (!ts) return -1;
    char16_t line[kLineUnits];
    // Three heading lines come first. After them each layer takes three lines: one that is not
    // interpreted, the name, and the numbers.
    int rc = skip_lines(ts, line, 3) ? 0 : -1;
    for (int i = 1; i <= LAYER_COUNT && rc == 0; ++i) {
        if (!next_line(ts, line) || !next_line(ts, line)) {
            rc = -1;
            break;
        }
        str_copy_bounded(state->names[i], line, LAYER_NAME_UNITS);
        if (!next_line(ts, line)) {
            rc = -1;
            break;
        }
        int v[5] = {1, 1, 1, 0, 0};
        const int n = scan_ints(line, v, 5);
        for (int row = 0; row < 3; ++row) state->rows[row][i] = flag(v[row]);
        // Pen and line type are stored only if the line really had them, so the zeros in v never
        // replace existing values. "1,1,0,7" sets pen 7 and leaves the line type alone.
        if (n >= 4) state->pens[i] = v[3];
        if (n >= 5) state->linetypes[i] = v[4];
    }
    file_text_close(ts);
    return rc;
}

int layer_info_file_read(LayerState* state, const char16_t* prefix)
{
    IniFile* ini;
    const Keys* k = ini_open_checked(&ini, prefix, u"Layer_info", 1);
    if (!k) return -1;
    // A count of 100 reads layers 1..100; the others keep their names, pens and line types but are
    // switched off. The upper limit keeps i inside the state's arrays.
    int count = ini_int_get(ini, u"Layer_info", k->layer_count, LAYER_COUNT);
    if (count > LAYER_COUNT) count = LAYER_COUNT;
    const SwitchDefaults d = switch_defaults(ini, k);
    const int pen = ini_int_get(ini, k->defaults, k->pen, 5);
    const int linetype = ini_int_get(ini, k->defaults, k->linetype, 1);
    // Layers beyond the count keep zero switches, which read as off.
    LayerRows rows;
    layer_flags_clear(rows);
    for (int i = 1; i <= count; ++i) {
        char16_t section[64], fallback[8];
        section_name(section, "Layer_%d", i);
        section_name(fallback, "%03d", i);
        ini_text_get(ini, section, u"Name", fallback, state->names[i], LAYER_NAME_UNITS);
        state->pens[i] = ini_int_get(ini, section, k->pen, pen);
        state->linetypes[i] = ini_int_get(ini, section, k->linetype, linetype);
        switches_from_ini(rows, i, ini, section, k, d);
    }
    // The rows are built separately and copied as a whole, which also replaces the switches of
    // layers the file does not cover.
    layer_flags_copy(state->rows, rows);
    ini_close(ini);
    return 0;
}

int layer_set_file_read(int clear, LayerSetTable* table, const char16_t* prefix)
{
    if (layer_set_text_read(clear, table, prefix) == 0) return 0;
    // With clear 0, sets that the text form appended before failing stay in the table, ahead of
    // those from the INI form.
    return layer_set_ini_read(clear, table, prefix);
}

int layer_set_text_read(int clear, LayerSetTable* table, const char16_t* prefix)
{
    char16_t path[512];
    path_with(path, prefix, u".omstat");
    TextStream* ts = file_open_text_read(path);
    if (!ts) return -1;
    // Emptying waits until the file is open, so a missing file leaves the table alone. Only the
    // count is reset; the allocated slots are used again.
    if (clear) table->count = 0;
    char16_t line[kLineUnits];
    int n = 0;
    int rc = skip_lines(ts, line, 3) && next_line(ts, line) ? 0 : -1;
    // Without a number here n stays 0 and the read still succeeds with no sets, so the INI form is
    // not tried.
    if (rc == 0) scan_ints(line, &n, 1);
    LayerSet set;
    // Each set takes 259 lines of the file, so the loop ends with the file.
    for (int k = 0; k < n && rc == 0; ++k) {
        if (!text_set_read(ts, line, &set) || layer_set_append(table, &set) < 0) rc = -1;
    }
    file_text_close(ts);
    return rc;
}

int layer_set_ini_read(int clear, LayerSetTable* table, const char16_t* prefix)
{
    IniFile* ini;
    const Keys* k = ini_open_checked(&ini, prefix, u"Layer_status_info", 2);
    if (!k) return -1;
    if (clear) table->count = 0;
    int n = ini_int_get(ini, u"Layer_status_info", k->set_count, LAYER_COUNT);
    if (n > kIniSetsMax) n = kIniSetsMax;
    const SwitchDefaults d = switch_defaults(ini, k);
    int rc = 0;
    LayerSet set;
    for (int s = 1; s <= n && rc == 0; ++s) {
        // Starting each set afresh keeps a name or switch of the previous one from carrying over.
        // The fill also turns on entry 0, which the loop below does not reach.
        set = LayerSet{};
        std::memset(set.rows, '1', sizeof(LayerRows));
        char16_t section[64], fallback[64];
        section_name(section, "Layer_status_%02d", s);
        section_name(fallback, "Layer Set %02d", s);
        ini_text_get(ini, section, u"Status_Name", fallback, set.name, LAYER_NAME_UNITS);
        set.status = ini_int_get(ini, section, u"Status_Status", 0);
        for (int i = 1; i <= LAYER_COUNT; ++i) {
            // Each layer of each set has its own section: set 3, layer 17 is
            // "Status_03_Layer_017".
            section_name(section, "Status_%02d_Layer_%03d", s, i);
            switches_from_ini(set.rows, i, ini, section, k, d);
        }
        if (layer_set_append(table, &set) < 0) rc = -1;
    }
    ini_close(ini);
    return rc;
}
