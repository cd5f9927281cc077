/*
 * Records command ids in a ring, each with the model's dimension count at that moment, and counts
 * all commands. The ring grows up to CMD_HISTORY_MAX entries and then overwrites the oldest. Two
 * independent helpers format a layer name and measure a vector.
 */
#include "model/cmdhist.h"

#include <cmath>
#include <cstdio>

#include "core/memheap.h"
#include "model/model.h"

namespace {

// Grows one ring array to n entries; the new entries are zero.
int32_t* ring_grow(int32_t* items, int old_n, int n)
{
    int32_t* grown = static_cast<int32_t*>(mem_heap_realloc(items, size_t(n) * sizeof(int32_t)));
    if (grown)
        for (int i = old_n; i < n; ++i) grown[i] = 0;
    return grown;
}

}  // namespace

CmdHistory* cmd_history_region(ProjectModel* model) { return &model->cmd_history; }

int cmd_history_append(ProjectModel* model, int id)
{
    CmdHistory* h = &model->cmd_history;
    int rc = 0;
    // A failed growth still counts the command, and stores it while a ring exists.
    if (h->head + 1 >= h->capacity && h->capacity < CMD_HISTORY_MAX) {
        int n = h->capacity * 2 > 32 ? h->capacity * 2 : 32;
        if (n > CMD_HISTORY_MAX) n = CMD_HISTORY_MAX;
        int32_t* ids = ring_grow(h->ids, h->capacity, n);
        int32_t* dims = ids ? ring_grow(h->dim_counts, h->capacity, n) : nullptr;
        // Stored even if the second growth failed, because the reallocation may have moved the
        // array and the old pointer would be invalid.
        if (ids) h->ids = ids;
        if (dims) {
            h->dim_counts = dims;
            // Starts on the last slot, so the step below wraps to slot 0: with 32 entries, (31 +
            // 1) % 32.
            if (h->total == 0) h->head = n - 1;
            h->capacity = n;
        } else {
            rc = h->capacity ? 1 : -1;
        }
    }
    int dims = model->annotation.dim_count;
    if (h->total != INT32_MAX) ++h->total;
    if (h->capacity) {
        h->head = (h->head + 1) % h->capacity;
        h->ids[h->head] = id;
        h->dim_counts[h->head] = dims;
    }
    return rc;
}

void cmd_history_free(CmdHistory* h)
{
    mem_heap_free(h->ids);
    mem_heap_free(h->dim_counts);
    // The state outlives the freed rings.
    int32_t state = h->state;
    *h = CmdHistory{};
    h->state = state;
}

void cmd_history_state_set(ProjectModel* model, int value) { model->cmd_history.state = value; }

int layer_default_name_format(char16_t* buffer, int layer)
{
    char text[16];
    int n = std::snprintf(text, sizeof text, "%03d", layer);
    // Copies the terminator too, so the buffer needs n + 1 characters: layer 7 gives "007" and
    // returns 3.
    for (int i = 0; i <= n && i < 64; ++i) buffer[i] = char16_t(text[i]);
    return n;
}

double math_point_length(const double* p)
{
    double a = std::fabs(p[0]), b = std::fabs(p[1]), c = std::fabs(p[2]);
    double m = a > b ? (a > c ? a : c) : (b > c ? b : c);
    // Avoids dividing by zero. Otherwise scaling prevents overflow in the squares: 3, 4, 0 becomes
    // 0.75, 1, 0 with root 1.25, times 4 is 5.
    if (m == 0) return 0;
    a /= m;
    b /= m;
    c /= m;
    // One of the three is 1 (the largest); the sum stays well inside the range.
    return m * std::sqrt(a * a + b * b + c * c);
}
