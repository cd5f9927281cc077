// The front door of attribute values: an object named by its kind (4 part, 6 group,
// 17 attribute-only object, 18 project, 28 material) and index, an attribute by its
// id, the value in a Variant. Requests go to the registry descriptor's callback.
#pragma once

struct ProjectModel;
struct Variant;

// 0 (or 1 when drop_empty dropped an empty text), -8010 for a registry id without a
// descriptor, -8004 for another kind or a missing getter, or the callback's code. Ids
// of project definitions and ids above 999999999 answer 0 with out untouched.
int model_entity_attr_get(ProjectModel* model, int kind, int index, int id, Variant* out, int drop_empty);
// By persistent id: -8002 when no object has it.
int model_entity_attr_get_by_id(ProjectModel* model, int kind, int pid, int id, Variant* out, int drop_empty);
// 1 when the attribute can be set for the kind.
int model_entity_attr_has_accessor(ProjectModel* model, int kind, int id);
// 0 (also for ids above 999999999, accepted and ignored), -8004 for a project
// definition id, another kind or no setter, -8010, or the callback's code.
int model_entity_attr_set(ProjectModel* model, int kind, int index, int id, const Variant* in);
int model_entity_attr_set_text(ProjectModel* model, int kind, int index, int id, const char16_t* text);
// The id of "$ATTR(text)": 1 with *out 0 when text is not a whole decimal number;
// else 0 with *out the id when the registry has it, 0 otherwise.
int attr_id_parse(ProjectModel* model, const char16_t* text, int* out);
