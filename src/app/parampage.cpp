#include "app/parampage.h"

#include <cstring>

#include "app/dlgcolour.h"
#include "appearance/pen.h"
#include "core/list.h"
#include "core/memheap.h"
#include "core/strwc.h"
#include "interaction/viewredraw.h"
#include "model/fmtinput.h"
#include "model/fmtvalue.h"
#include "platform/strtab.h"
#include "ui2/autodlg.h"
#include "ui2/dlgfolder.h"
#include "ui2/scrollarea.h"

#include <wx/menu.h>
#include <wx/window.h>

namespace {

constexpr int kTextCapacity = 1024;

char16_t* text_dup(const char16_t* text)
{
    const size_t n = wc_len(text);
    auto* copy = static_cast<char16_t*>(mem_heap_malloc((n + 1) * sizeof(char16_t)));
    if (!copy) return nullptr;
    if (n) std::memcpy(copy, text, n * sizeof(char16_t));
    copy[n] = 0;
    return copy;
}

const ParamDesc* param_at(const ParamList* list, int index)
{
    return list && index >= 1 && index <= list->count ? &list->params[index] : nullptr;
}

void redraw(ProjectModel* model) { view_redraw_all(model); }

}  // namespace

// ---- The list ----

int param_list_add(ParamList* list, int kind, int label_id, const char16_t* label)
{
    if (!list) return -8003;
    char16_t* copy = label ? text_dup(label) : nullptr;
    if (label && !copy) return -8001;
    const size_t bytes = size_t(list->count + 2) * sizeof(ParamDesc);
    auto* grown = static_cast<ParamDesc*>(mem_heap_realloc(list->params, bytes));
    if (!grown) {
        mem_heap_free(copy);
        return -8001;
    }
    list->params = grown;
    ParamDesc* d = &list->params[++list->count];
    *d = ParamDesc{};
    if (list->count == 1) list->params[0] = ParamDesc{};
    d->kind = kind;
    d->label_id = label_id;
    d->label = copy;
    return list->count;
}

int param_options_set(ParamList* list, int index, const ParamOption* options, int count)
{
    if (!param_at(list, index) || count < 0) return -8002;
    auto* copy = static_cast<ParamOption*>(mem_heap_calloc(size_t(count) + 1, sizeof(ParamOption)));
    if (!copy) return -8001;
    for (int i = 1; i <= count; ++i) copy[i] = options[i - 1];
    ParamDesc* d = &list->params[index];
    mem_heap_free(d->options);
    d->options = copy;
    d->option_count = count;
    return 0;
}

int param_list_title_set(ParamList* list, const char16_t* title)
{
    if (!list) return -8003;
    char16_t* copy = text_dup(title);
    if (!copy) return -8001;
    mem_heap_free(list->title);
    list->title = copy;
    return 0;
}

void param_list_free(ParamList* list)
{
    if (!list) return;
    for (int i = 1; i <= list->count; ++i) {
        mem_heap_free(list->params[i].label);
        mem_heap_free(list->params[i].options);
    }
    mem_heap_free(list->params);
    mem_heap_free(list->title);
    *list = ParamList{};
}

// ---- Getters and setters ----

int param_get_int(ProjectModel* model, const ParamList* list, int index, int* value)
{
    const ParamDesc* d = param_at(list, index);
    if (!d) return -8002;
    int v = 0;
    if (d->getter_type == PARAM_GET_INT && d->getter.integer)
        v = d->getter.integer(model);
    else if (d->getter_type == PARAM_GET_BYTE && d->getter.byte)
        v = d->getter.byte(model, list, index, model);
    else
        return -8010;
    *value = d->inverted ? !v : v;
    return 0;
}

int param_get_double(ProjectModel* model, const ParamList* list, int index, double* value)
{
    const ParamDesc* d = param_at(list, index);
    if (!d) return -8002;
    if (d->getter_type != PARAM_GET_DOUBLE || !d->getter.number) return -8010;
    *value = d->getter.number(model);
    return 0;
}

int param_get_text(ProjectModel* model, const ParamList* list, int index, char16_t* out, int capacity)
{
    const ParamDesc* d = param_at(list, index);
    if (!d) return -8002;
    if (!out || capacity < 1) return -8003;
    out[0] = 0;
    if (d->getter_type == PARAM_GET_TEXT && d->getter.text) {
        const char16_t* text = d->getter.text(model);
        const size_t n = std::min(wc_len(text), size_t(capacity - 1));
        if (n) std::memcpy(out, text, n * sizeof(char16_t));
        out[n] = 0;
        return 0;
    }
    if (d->getter_type != PARAM_GET_TEXT_FILL || !d->getter.text_fill) return -8010;
    d->getter.text_fill(model, out, capacity);
    out[capacity - 1] = 0;
    return 0;
}

int param_get_colour(ProjectModel* model, const ParamList* list, int index, double rgb[3])
{
    const ParamDesc* d = param_at(list, index);
    if (!d) return -8002;
    if (d->getter_type != PARAM_GET_PEN_COLOUR) return -8010;
    pen_screen_color_raw(model, d->own_value, &rgb[0], &rgb[1], &rgb[2]);
    return 0;
}

int param_set_int(ProjectModel* model, const ParamList* list, int index, int value)
{
    const ParamDesc* d = param_at(list, index);
    if (!d) return -8002;
    if (d->inverted) value = !value;
    int r = 0;
    if (d->setter_type == PARAM_SET_INT && d->setter.integer)
        d->setter.integer(model, value);
    else if (d->setter_type == PARAM_SET_INT_ROW && d->setter.integer_row)
        r = d->setter.integer_row(model, value, index, d->own_value);
    else if (d->setter_type == PARAM_SET_BOOL && d->setter.truth)
        d->setter.truth(model, value != 0);
    else
        return -8010;
    redraw(model);
    return r;
}

int param_set_double(ProjectModel* model, const ParamList* list, int index, double value)
{
    const ParamDesc* d = param_at(list, index);
    if (!d) return -8002;
    if (d->setter_type != PARAM_SET_DOUBLE || !d->setter.number) return -8010;
    d->setter.number(model, value);
    redraw(model);
    return 0;
}

int param_set_text(ProjectModel* model, const ParamList* list, int index, const char16_t* value)
{
    const ParamDesc* d = param_at(list, index);
    if (!d) return -8002;
    int r = 0;
    if (d->setter_type == PARAM_SET_TEXT && d->setter.text)
        d->setter.text(model, value);
    else if (d->setter_type == PARAM_SET_TEXT_ROW && d->setter.text_row)
        r = d->setter.text_row(model, value, index, d->label);
    else
        return -8010;
    redraw(model);
    return r;
}

int param_enabled_get(ProjectModel* model, const ParamList* list, int index)
{
    const ParamDesc* d = param_at(list, index);
    if (!d) return -8002;
    if (d->enabled_type == PARAM_ENABLED_MODEL && d->enabled.model) return d->enabled.model(model) ? 1 : 0;
    if (d->enabled_type == PARAM_ENABLED_ROW && d->enabled.row) return d->enabled.row(model, list, index, model) ? 1 : 0;
    return 1;
}
