// Command arguments: the small reference-counted, typed value that travels with a
// command id from where a command is raised to the handler the dispatcher picks.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/list.h"
#include "core/listpair.h"
#include "ogl2/viewref.h"

struct ProjectModel;


enum CmdArgType : int32_t {
    CMDARG_RAW = 0,
    CMDARG_INT = 1,
    CMDARG_DOUBLE = 2,
    CMDARG_TEXT = 3,
    CMDARG_INT_LIST = 5,
    CMDARG_INT_SET = 6,
    CMDARG_VIEW_REF = 7,
    CMDARG_DOCUMENT = 9,  // payload: a ProjectModel* whose reference the argument owns
};

struct CmdArg {
    int32_t type;
    int32_t refcount;
    alignas(8) unsigned char payload[1];  // size bytes follow, 8-byte aligned
};

// Every maker returns null when memory runs short; a null argument reads as none.
// size bytes of zeroed payload, copied from data when given; count 1.
CmdArg* cmd_arg_make(size_t size, const void* data, int type);
CmdArg* cmd_arg_make_int(int32_t value);
CmdArg* cmd_arg_make_double(double value);
CmdArg* cmd_arg_make_text(const char16_t* text);
CmdArg* cmd_arg_make_int_list(const IntList* list);
CmdArg* cmd_arg_make_int_set(const IntPairList* set);
CmdArg* cmd_arg_make_view_ref(const ViewRef* ref);

void cmd_arg_retain(CmdArg* arg);
// Frees the argument and what its payload owns with its last reference.
void cmd_arg_release(CmdArg* arg);

// Getters accept null and never fail: a wrong type gives the default (0, 0.0, "",
// a shared empty list, set or view). Callers must not change the shared values.
int32_t cmd_arg_int_get(const CmdArg* arg);
double cmd_arg_double_get(const CmdArg* arg);
const char16_t* cmd_arg_text_get(const CmdArg* arg);
const IntList* cmd_arg_int_list_get(const CmdArg* arg);
const IntPairList* cmd_arg_int_set_get(const CmdArg* arg);
const ViewRef* cmd_arg_view_ref_get(const CmdArg* arg);
// The payload when type is 0 or the argument's type; null otherwise.
void* cmd_arg_payload_get(CmdArg* arg, int type);
// The command at the same place in the new object type's set of five commands; -1 when
// the command is not in the old type's set.
int cmd_arg_object_type_map(int command, int old_type, int new_type);
