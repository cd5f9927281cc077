#include "model/fmtrecall.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/str.h"

namespace {

constexpr double kSame = 0.01 / 1048576.0;
constexpr char16_t kRecallMark = u'`';

struct Entry {
    int used;
    double shown;
    char16_t tag[2];
    double exact;
};

// The ring: the next remembered value takes entry `next`; 256 entries are few enough
// that a scan finds a shown value as fast as a tree would.
Entry entries[256];
int next = 0;

int tag_number(const char16_t* tag) { return tag[0] ? tag[0] - u'a' + 1 : 0; }

// Age of a ring position: larger is older.
int age(int position) { return (next - position + 256) % 256; }

// Reads the number at the start of text: its length in units, 0 when none.
size_t number_at_start(const char16_t* text, double* value)
{
    std::string narrow;
    for (size_t i = 0; text[i] && text[i] < 128 && i < 64; ++i) narrow.push_back(char(text[i]));
    char* end = nullptr;
    *value = std::strtod(narrow.c_str(), &end);
    return size_t(end - narrow.c_str());
}

}  // namespace

void fmt_recall_clear()
{
    for (Entry& e : entries) e = Entry{};
    next = 0;
}

void fmt_recall_remember(char16_t* text, double value)
{
    if (!std::isfinite(value) || !text) return;
    double number = 0;
    size_t length = number_at_start(text, &number);
    if (length == 0) return;
    double shown = std::fabs(number), exact = std::fabs(value);
    if (std::fabs(shown - exact) < kSame) return;
    Entry& slot = entries[next];
    slot = Entry{};
    bool used_tags[8] = {};
    int oldest = -1, known = -1;
    for (int i = 0; i < 256; ++i) {
        const Entry& e = entries[i];
        if (!e.used || e.shown != shown) continue;
        if (std::fabs(e.exact - exact) < kSame) {
            known = i;
            break;
        }
        int t = tag_number(e.tag);
        if (t >= 0 && t < 8) used_tags[t] = true;
        if (oldest < 0 || age(i) > age(oldest)) oldest = i;
    }
    char16_t tag = 0;
    if (known >= 0) {
        tag = entries[known].tag[0];
        entries[known] = Entry{};
    } else {
        int free_tag = -1;
        for (int t = 0; t < 8 && free_tag < 0; ++t)
            if (!used_tags[t]) free_tag = t;
        if (free_tag < 0) {
            tag = entries[oldest].tag[0];
            entries[oldest] = Entry{};
        } else {
            tag = free_tag ? char16_t(u'a' + free_tag - 1) : 0;
        }
    }
    slot = {1, shown, {tag, 0}, exact};
    // The suffix replaces whatever followed the number.
    bool has_point = false;
    for (size_t i = 0; i < length; ++i) has_point = has_point || text[i] == u'.';
    size_t n = length;
    if (!has_point) text[n++] = u'.';
    text[n++] = kRecallMark;
    if (tag) text[n++] = tag;
    text[n] = 0;
    next = (next + 1) % 256;
}

double fmt_recall_lookup(double value, char16_t tag)
{
    double shown = std::fabs(value);
    for (const Entry& e : entries)
        if (e.used && e.shown == shown && e.tag[0] == tag) return std::copysign(e.exact, value);
    return value;
}
