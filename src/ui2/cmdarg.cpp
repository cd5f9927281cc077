#include "ui2/cmdarg.h"

#include <cstring>

#include "core/memheap.h"
#include "core/str.h"
#include "model/model.h"

namespace {

const IntList empty_list{};
const IntPairList empty_set{};
const ViewRef empty_view{nullptr, 0};

}  // namespace

CmdArg* cmd_arg_make(size_t size, const void* data, int type)
{
    size_t bytes = offsetof(CmdArg, payload) + (size + 7) / 8 * 8;
    if (size > (size_t(1) << 40)) return nullptr;
    CmdArg* arg = static_cast<CmdArg*>(mem_heap_calloc(1, bytes < sizeof(CmdArg) ? sizeof(CmdArg) : bytes));
    if (!arg) return nullptr;
    arg->type = type;
    arg->refcount = 1;
    if (data && size) std::memcpy(arg->payload, data, size);
    return arg;
}

CmdArg* cmd_arg_make_int(int32_t value) { return cmd_arg_make(sizeof value, &value, CMDARG_INT); }
CmdArg* cmd_arg_make_double(double value) { return cmd_arg_make(sizeof value, &value, CMDARG_DOUBLE); }

CmdArg* cmd_arg_make_text(const char16_t* text)
{
    size_t n = text ? str_len(text) : 0;
    return cmd_arg_make((n + 1) * sizeof(char16_t), text, CMDARG_TEXT);
}

CmdArg* cmd_arg_make_int_list(const IntList* list)
{
    CmdArg* arg = cmd_arg_make(sizeof(IntList), nullptr, CMDARG_INT_LIST);
    if (arg && list && list->count > 0 && list_int_copy(reinterpret_cast<IntList*>(arg->payload), list) < 0) {
        mem_heap_free(arg);
        return nullptr;
    }
    return arg;
}

CmdArg* cmd_arg_make_int_set(const IntPairList* set)
{
    CmdArg* arg = cmd_arg_make(sizeof(IntPairList), nullptr, CMDARG_INT_SET);
    if (arg && set && set->count > 0 &&
        list_intpair_copy(reinterpret_cast<IntPairList*>(arg->payload), set) < 0) {
        list_intpair_free(reinterpret_cast<IntPairList*>(arg->payload));
        mem_heap_free(arg);
        return nullptr;
    }
    return arg;
}

CmdArg* cmd_arg_make_view_ref(const ViewRef* ref)
{
    ViewRef value = ref ? *ref : ViewRef{nullptr, 0};
    return cmd_arg_make(sizeof value, &value, CMDARG_VIEW_REF);
}

void cmd_arg_retain(CmdArg* arg)
{
    if (arg) ++arg->refcount;
}

void cmd_arg_release(CmdArg* arg)
{
    if (!arg || --arg->refcount > 0) return;
    switch (arg->type) {
    case CMDARG_INT_LIST:
        list_int_free(reinterpret_cast<IntList*>(arg->payload));
        break;
    case CMDARG_INT_SET:
        list_intpair_free(reinterpret_cast<IntPairList*>(arg->payload));
        break;
    case CMDARG_DOCUMENT: {
        ProjectModel* model = nullptr;
        std::memcpy(&model, arg->payload, sizeof model);
        if (model) model_release(model);
        break;
    }
    default:
        break;
    }
    mem_heap_free(arg);
}

int32_t cmd_arg_int_get(const CmdArg* arg)
{
    int32_t v = 0;
    if (arg && arg->type == CMDARG_INT) std::memcpy(&v, arg->payload, sizeof v);
    return v;
}

double cmd_arg_double_get(const CmdArg* arg)
{
    double v = 0.0;
    if (arg && arg->type == CMDARG_DOUBLE) std::memcpy(&v, arg->payload, sizeof v);
    return v;
}

const char16_t* cmd_arg_text_get(const CmdArg* arg)
{
    return arg && arg->type == CMDARG_TEXT ? reinterpret_cast<const char16_t*>(arg->payload) : u"";
}

const IntList* cmd_arg_int_list_get(const CmdArg* arg)
{
    return arg && arg->type == CMDARG_INT_LIST ? reinterpret_cast<const IntList*>(arg->payload) : &empty_list;
}

const IntPairList* cmd_arg_int_set_get(const CmdArg* arg)
{
    return arg && arg->type == CMDARG_INT_SET ? reinterpret_cast<const IntPairList*>(arg->payload) : &empty_set;
}

const ViewRef* cmd_arg_view_ref_get(const CmdArg* arg)
{
    return arg && arg->type == CMDARG_VIEW_REF ? reinterpret_cast<const ViewRef*>(arg->payload) : &empty_view;
}

void* cmd_arg_payload_get(CmdArg* arg, int type)
{
    if (!arg || (type != 0 && type != arg->type)) return nullptr;
    return arg->payload;
}
