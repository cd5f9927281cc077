// Fitting and drilling-pattern objects: fixed records kept in one table of the
// model, their typed references, and the resolution of an object into the group
// of cooperating objects and the parts that the fitting joins.
#pragma once
#include <cstdint>

#include "core/list.h"
#include "core/listpair.h"

struct ProjectModel;

struct FoopObject {
    int32_t word0;
    int32_t class_;
    int32_t sub_type;
    int32_t int_values[63];  // [30] variant, [32] all_roles, [33] piece_count
    double dbl_values[122];
    char16_t text_a[64], text_b[64];
    char16_t type_name[260];
    char16_t text_c[128], text_d[128], text_e[128];
    char16_t text_f[128], text_g[128];
    // End of the fixed block.
    int32_t side_code;
    int32_t part_ids[3];
    int32_t main_part;
    IntPairListList refs;  // (persistent id, kind) pairs per list
    char16_t* note;        // owned or null
    int32_t int2_values[4];
    int32_t int_r;
    int32_t int_s;
    int32_t int_t;
    double dbl_t;
};


struct FoopResolved {
    char16_t* name;  // owned
    int32_t class_;
    int32_t role_count;
    int32_t foop_index[10];
    IntPairList role_parts[10];
    IntTripleList joined_parts;  // (part index, persistent id, mark)
};

struct FoopResolvedList {
    int32_t count;
    FoopResolved* items;  // 1-based
};

struct FoopTable {
    int32_t version;  // drill_pattern_version: 1 = class and sub-type stored apart
    int32_t count;
    int32_t last;
    FoopObject* items;  // 1-based
    FoopResolvedList resolved;  // nothing fills it; freed with the document
};

int foop_count(ProjectModel* model);
int foop_count_set(ProjectModel* model, int n);
// Record i (1-based), or null outside 1..count.
FoopObject* foop_get(ProjectModel* model, int i);
int foop_type_mode(ProjectModel* model);
int foop_is_classless(ProjectModel* model, int i);
int foop_class(const FoopObject* r);
int foop_part_id(ProjectModel* model, int i, int k);
int foop_part_id_of(const FoopObject* r, int k);
int foop_main_part(ProjectModel* model, int i);
int foop_main_part_of(const FoopObject* r);
int foop_refs_get(const FoopObject* r, IntPairListList* out);
int foop_refs_set(FoopObject* r, const IntPairListList* refs);
int foop_side_code_get(const FoopObject* r);
void foop_side_code_set(FoopObject* r, int v);
int foop_variant_get(const FoopObject* r);
int foop_all_roles_get(const FoopObject* r);
int foop_piece_count_get(const FoopObject* r);
const char16_t* foop_type_name(const FoopObject* r);
// k outside 0..2 changes nothing.
void foop_part_id_set(FoopObject* r, int k, int id);
void foop_main_part_set(FoopObject* r, int id);
void foop_int_s_set(FoopObject* r, int v);
void foop_int_t_set(FoopObject* r, int v);
void foop_double_set(FoopObject* r, double x);
void foop_text_set(FoopObject* r, const char16_t* text);
int foop_refs_collect(ProjectModel* model, int i, IntPairList* out, int only_existing);
int foop_refs_collect_of(ProjectModel* model, const FoopObject* r, IntPairList* out, int only_existing);
void foop_clear(FoopObject* r);
void foop_copy(FoopObject* dst, const FoopObject* src);
void foop_copy_fixed(FoopObject* dst, const FoopObject* src);
int foop_table_reserve(FoopTable* table, int n);
int foop_table_append(const FoopObject* r, FoopTable* table, int deep);
int foop_remove(ProjectModel* model, int i);
void foop_prune_classless(ProjectModel* model);
void foop_table_free(FoopTable* table);
void foop_model_table_free(ProjectModel* model);

// Side (0 or 1) of an object and the four-role test.
int foop_state_test(const FoopObject* r);
int foop_is_special_class(const FoopObject* r);

void foop_resolved_clear(FoopResolved* r);
int foop_resolved_role_foop(const FoopResolved* r, int role);
void foop_resolved_role_foop_set(FoopResolved* r, int role, int i);
void foop_resolved_role_count_set(FoopResolved* r, int n);
void foop_resolved_name_set(FoopResolved* r, const char16_t* text);
int foop_resolved_joined_part(const FoopResolved* r, int k);
void foop_resolve(ProjectModel* model, int i, int n, const FoopObject* object, FoopResolved* out);
void foop_resolve_for_part(ProjectModel* model, int part, FoopResolved* out);
int foop_parts_of_part(ProjectModel* model, int part, IntList* out);
void foop_resolved_free(FoopResolvedList* list);
void foop_resolved_table_free(ProjectModel* model);
