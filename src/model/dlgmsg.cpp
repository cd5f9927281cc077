/*
 * Records a message in a fixed list of the last 32 and then gets its answer from one function,
 * run, which asks the installed answer function first, then the attached display, and otherwise
 * returns a fixed answer. Suppression is checked before recording, so a suppressed message leaves
 * no record and doesn't raise the serial. Ticks on string-table ids are kept in a vector for the
 * run, while ticks under a value name go to the user settings.
 */
#include "model/dlgmsg.h"

#include "core/eventlog.h"
#include "core/str.h"
#include "model/profile.h"
#include "model/prompt.h"
#include "platform/strtab.h"
#include "platform/usersettings.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kKept = 32;
DlgMessageRecord records[kKept];
int record_count = 0;
int record_serial = 0;

struct SuppressedMessage {
    int id;
    unsigned char suppressed;
};
std::vector<SuppressedMessage> suppressed;

// Remembered axis-dialog choices; loaded at start-up, read by nothing in the viewer.
struct AxisDlgChoice {
    int axis_type;
    int axis_id;
    int foot_position;
    int axis_kind;
    unsigned char value;
};
std::vector<AxisDlgChoice> axis_choices;

// A stored count is outside input: a negative one reads nothing, a huge one no more
// entries than any profile could hold.
constexpr int kProfileListMax = 10000;

int profile_count(const char* section, const char* key)
{
    const int n = app_profile_int(section, key, 0);
    return n < 0 ? 0 : n > kProfileListMax ? kProfileListMax : n;
}

int profile_entry_int(const char* section, int i, const char* field, int fallback)
{
    char key[48];
    // Builds keys such as "0.meld_Id"; entries are numbered from 0.
    std::snprintf(key, sizeof key, "%d.%s", i, field);
    return app_profile_int(section, key, fallback);
}

DlgMessageAnswer answer_hook = nullptr;
bool display_attached = false;
// The dialogs are ui2's; it hands them down.
const DlgMessageDisplay* display = nullptr;

void record(int id, const char16_t* first, const char16_t* second)
{
    if (record_count == kKept) {
        // The list is full: the oldest record drops out and the others move down, so index 0 stays
        // the oldest.
        for (int i = 1; i < kKept; ++i) records[i - 1] = records[i];
        record_count = kKept - 1;
    }
    ++record_serial;
    DlgMessageRecord& r = records[record_count++];
    r.id = id;
    str_copy_bounded(r.text, first ? first : u"", 640);
    if (second) {
        size_t n = str_len(r.text);
        // The second text follows on a new line if there is room. After a first text of 10 units
        // the break goes to index 10 and the second text starts at 11 with 629 units left.
        if (n + 1 < 640) {
            r.text[n] = u'\n';
            str_copy_bounded(r.text + n + 1, second, 640 - n - 1);
        }
    }
}

// Runs the dialog of that kind and gives its answer (see DlgMessageAnswer).
int run(int kind, int id, const char16_t* text, int offer_check_box, const char16_t* title = nullptr,
        const char16_t* path = nullptr)
{
    if (answer_hook) return answer_hook(kind, id, text, offer_check_box);
    // Without a display a question counts as answered No (7), the small message as OK (1), and a
    // check box as unticked (0).
    if (!dlg_message_display_attached()) return kind == DLG_KIND_YES_NO ? 7 : kind == DLG_KIND_SMALL ? 1 : 0;
    return display->run(kind, id, text, offer_check_box, title, path);
}

SuppressedMessage* find(int id)
{
    for (SuppressedMessage& m : suppressed)
        if (m.id == id) return &m;
    return nullptr;
}

}  // namespace

void dlg_message_answer_set(DlgMessageAnswer answer) { answer_hook = answer; }
void dlg_message_display_attach(int attached) { display_attached = attached != 0; }
int dlg_message_display_attached() { return display_attached && display && display->can_show() ? 1 : 0; }

const DlgMessageDisplay* dlg_message_display_set(const DlgMessageDisplay* next)
{
    const DlgMessageDisplay* old = display;
    display = next;
    return old;
}

void dlg_message_show(int id, int offer_check_box, int short_flag, void*)
{
    SuppressedMessage* entry = find(id);
    if (entry && entry->suppressed) {
        app_prompt_flash(id, short_flag);
        return;
    }
    EventField f[1] = {evlog_field_int('r', id)};
    evlog_write(evlog_program(), 4, 0, 1, f);
    const char16_t* text = strtab_load(id);
    record(id, text, nullptr);
    const int ticked = run(DLG_KIND_MESSAGE, id, text, offer_check_box) != 0;
    // Looked up again because the dialog or answer function ran in between: a message shown
    // meanwhile may have grown the vector and left the earlier pointer dangling.
    if ((entry = find(id)) != nullptr) {
        entry->suppressed = static_cast<unsigned char>(ticked);
        return;
    }
    // Only a ticked message gets a new entry; an id without one counts as not suppressed.
    if (ticked) suppressed.push_back({id, 1});
}

void dlg_message_path_show(int id, const char16_t* path, void* owner) { dlg_message_with_path(id, path, owner); }

void dlg_message_with_path(int id, const char16_t* path, void*)
{
    char16_t cut[264];
    str_copy_bounded(cut, path ? path : u"", 264);
    record(id, strtab_load(id), cut);
    std::u16string shown = std::u16string(strtab_load(id)) + u"\n" + cut;
    run(DLG_KIND_PATH, id, shown.c_str(), 0, nullptr, cut);
}

int dlg_message_text_show(const char16_t* text, int offer_check_box, int, void*)
{
    record(0, text, nullptr);
    return run(DLG_KIND_MESSAGE, 0, text, offer_check_box) != 0;
}

int dlg_message_id_text_show(int id, const char16_t* text, const char* dont_show_value, void*)
{
    // A box turned off earlier returns 1, as if ticked again, with nothing recorded.
    if (dont_show_value && settings_user_int_get(dont_show_value, 0)) return 1;
    record(id, text, nullptr);
    const int ticked = run(DLG_KIND_MESSAGE, id, text, dont_show_value != nullptr) != 0;
    if (ticked && dont_show_value) settings_user_int_set(dont_show_value, 1);
    return ticked;
}

int dlg_yes_no(const char16_t* title, const char16_t* question, int)
{
    // Cut so that the added "?" always fits the 512-unit question.
    char16_t text[512];
    str_copy_bounded(text, question ? question : u"", 511);
    if (!str_find_simple(text, u"?", 0)) {
        size_t n = str_len(text);
        // A text of 510 units loses its last one: the "?" goes to index 509 and the terminator to
        // 510.
        if (n > 509) n = 509;
        text[n] = u'?';
        text[n + 1] = 0;
    }
    record(0, text, nullptr);
    // Any answer but 1, such as the 7 for No, gives 0.
    return run(DLG_KIND_YES_NO, 0, text, 0, title) == 1 ? 1 : 0;
}

int dlg_message_small(const char16_t* text, void*)
{
    record(0, text, nullptr);
    return run(DLG_KIND_SMALL, 0, text, 0) == 1 ? 0 : -1;
}

int msg_suppressed_load()
{
    // Cleared first, so that loading twice doesn't double the entries.
    suppressed.clear();
    const int n = profile_count("Dont_Show", "Anzahl");
    for (int i = 0; i < n; ++i)
        suppressed.push_back({profile_entry_int("Dont_Show", i, "meld_Id", 0),
                              static_cast<unsigned char>(profile_entry_int("Dont_Show", i, "meld_Wert", 0) != 0)});
    return n;
}

void msg_suppressed_clear() { suppressed.clear(); }

int msg_suppressed_get(int id)
{
    const SuppressedMessage* m = find(id);
    return m && m->suppressed ? 1 : 0;
}

int axis_choices_load()
{
    axis_choices.clear();
    const char* section = "Dont_Show_Ax_Dlg";
    const int n = profile_count(section, "Anzahl_axis");
    for (int i = 0; i < n; ++i)
        axis_choices.push_back({profile_entry_int(section, i, "axis_typ", 0), profile_entry_int(section, i, "axis_Id", 0),
                                profile_entry_int(section, i, "fuss_pos", 1), profile_entry_int(section, i, "axis_type", 3),
                                static_cast<unsigned char>(profile_entry_int(section, i, "axis_wert", 0) != 0)});
    return n;
}

int dlg_message_count() { return record_count; }

// The pointer leads into the list itself: once 32 records are kept, the next message shifts them
// and the same pointer shows a different one.
const DlgMessageRecord* dlg_message_at(int i) { return i >= 0 && i < record_count ? &records[i] : nullptr; }

// The serial is left alone, so a caller comparing it before and after a step still gets a right
// count.
void dlg_messages_clear() { record_count = 0; }

int dlg_message_serial() { return record_serial; }
