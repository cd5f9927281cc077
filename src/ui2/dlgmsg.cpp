/*
 * Keeps message texts in a fixed array and opens no window itself. The show functions load or take
 * a text and pass it to one recorder, whose entries the count and lookup functions read back.
 */
#include "ui2/dlgmsg.h"

#include "app/settings.h"
#include "core/str.h"
#include "ui2/strtab.h"

namespace {

constexpr int kKept = 32;
DlgMessageRecord records[kKept];
int record_count = 0;

void record(int id, const char16_t* first, const char16_t* second)
{
    // A full array shifts down over its oldest record, so a pointer from dlg_message_at then sees
    // the next message.
    if (record_count == kKept) {
        for (int i = 1; i < kKept; ++i) records[i - 1] = records[i];
        record_count = kKept - 1;
    }
    DlgMessageRecord& r = records[record_count++];
    r.id = id;
    str_copy_bounded(r.text, first ? first : u"", 640);
    if (second) {
        size_t n = str_len(r.text);
        // With 638 units in place the newline fits and leaves 1 unit for second; with 639 both are
        // left out.
        if (n + 1 < 640) {
            r.text[n] = u'\n';
            str_copy_bounded(r.text + n + 1, second, 640 - n - 1);
        }
    }
}

}  // namespace

void dlg_message_show(int id, int, int, void*) { record(id, strtab_load(id), nullptr); }

void dlg_message_path_show(int id, const char16_t* path, void*) { record(id, strtab_load(id), path ? path : u""); }

int dlg_message_text_show(const char16_t* text, int, int, void*)
{
    record(0, text, nullptr);
    return 0;
}

int dlg_message_id_text_show(int id, const char16_t* text, const char* dont_show_value, void*)
{
    // A message turned off returns 1 here and leaves no record.
    if (dont_show_value && settings_user_int_get(dont_show_value, 0)) return 1;
    record(id, text, nullptr);
    return 0;
}

int dlg_message_count() { return record_count; }

const DlgMessageRecord* dlg_message_at(int i) { return i >= 0 && i < record_count ? &records[i] : nullptr; }

void dlg_messages_clear() { record_count = 0; }

int dlg_message_small(const char16_t* text, void*)
{
    record(0, text, nullptr);
    return 0;
}
