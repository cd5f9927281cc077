/*
 * Gives every text column a separate get and set function for parts, groups, attribute-only
 * objects and the project, and finds the pair for an id and a kind. The macros generate thin
 * forwarders that fix the column id and pass the remaining arguments to the shared bodies, which
 * do the checking, storing and notifying. A constant table gathers the forwarders by id, and
 * attr_cb_column_text_callbacks searches it. Nothing here keeps state. A further column needs its
 * id in the shared bodies' id mapping, its macro lines for each kind and a row in the table.
 */
#include "attributes/attrcbnamed.h"

// Each named callback is the shared body with its own field's id.
#define COLUMN_GET(name, field_id) \
    ATTR_CB_GET(name) { return attr_cb_column_text_get(model, kind, index, field_id, out); }
// For parts only: the shared body refuses kinds other than 4 and falls back to the material when
// the part's own text is empty. As in the other macros, the id argument the function receives is
// ignored in favour of field_id, so a function answers for its one column whatever id it is called
// with.
#define PART_COLUMN_GET(name, field_id) \
    ATTR_CB_GET(name) { return attr_cb_part_column_text_get(model, kind, index, field_id, out); }
// One setter form serves all kinds, since a set writes to the object itself and not to a part's
// material. Setting an empty text on a part therefore makes a PART_COLUMN_GET column show the
// material's text again, if it has one.
#define COLUMN_SET(name, field_id) \
    ATTR_CB_SET_TEXT(name) { return attr_cb_column_text_set(model, kind, index, field_id, text); }

// Which getter macro a part's column uses decides its inheritance. Position number, dimension
// text, action string and tags use COLUMN_GET and stay empty when the part has none; the others
// may come from the material. The price is read as 1011 and set as 11, both the same column. For
// the part's getter the id matters beyond that, because the material is asked for its value under
// the same id.
PART_COLUMN_GET(attr_cb_part_article_no_get, 2)
PART_COLUMN_GET(attr_cb_part_description_get, 4)
PART_COLUMN_GET(attr_cb_part_construction_type_get, 45)
COLUMN_GET(attr_cb_part_position_no_get, 46)
PART_COLUMN_GET(attr_cb_part_user_attri1_get, 51)
PART_COLUMN_GET(attr_cb_part_user_attri2_get, 52)
PART_COLUMN_GET(attr_cb_part_user_attri3_get, 53)
PART_COLUMN_GET(attr_cb_part_user_attri4_get, 54)
PART_COLUMN_GET(attr_cb_part_user_attri5_get, 55)
PART_COLUMN_GET(attr_cb_part_user_attri6_get, 56)
COLUMN_GET(attr_cb_part_dimension_text_get, 60)
COLUMN_GET(attr_cb_part_action_string_get, 69)
COLUMN_GET(attr_cb_part_tags_get, 70)
PART_COLUMN_GET(attr_cb_part_price_text_get, 1011)
COLUMN_SET(attr_cb_part_article_no_set, 2)
COLUMN_SET(attr_cb_part_description_set, 4)
COLUMN_SET(attr_cb_part_construction_type_set, 45)
COLUMN_SET(attr_cb_part_position_no_set, 46)
COLUMN_SET(attr_cb_part_user_attri1_set, 51)
COLUMN_SET(attr_cb_part_user_attri2_set, 52)
COLUMN_SET(attr_cb_part_user_attri3_set, 53)
COLUMN_SET(attr_cb_part_user_attri4_set, 54)
COLUMN_SET(attr_cb_part_user_attri5_set, 55)
COLUMN_SET(attr_cb_part_user_attri6_set, 56)
COLUMN_SET(attr_cb_part_dimension_text_set, 60)
COLUMN_SET(attr_cb_part_action_string_set, 69)
COLUMN_SET(attr_cb_part_tags_set, 70)
COLUMN_SET(attr_cb_part_price_set, 11)

COLUMN_GET(attr_cb_group_article_no_get, 2)
COLUMN_GET(attr_cb_group_description_get, 4)
COLUMN_GET(attr_cb_group_construction_type_get, 45)
COLUMN_GET(attr_cb_group_position_no_get, 46)
COLUMN_GET(attr_cb_group_user_attri1_get, 51)
COLUMN_GET(attr_cb_group_user_attri2_get, 52)
COLUMN_GET(attr_cb_group_user_attri3_get, 53)
COLUMN_GET(attr_cb_group_user_attri4_get, 54)
COLUMN_GET(attr_cb_group_user_attri5_get, 55)
COLUMN_GET(attr_cb_group_user_attri6_get, 56)
COLUMN_GET(attr_cb_group_dimension_text_get, 60)
COLUMN_GET(attr_cb_group_action_string_get, 69)
COLUMN_GET(attr_cb_group_tags_get, 70)
COLUMN_GET(attr_cb_group_price_text_get, 1011)
COLUMN_SET(attr_cb_group_article_no_set, 2)
COLUMN_SET(attr_cb_group_description_set, 4)
COLUMN_SET(attr_cb_group_construction_type_set, 45)
COLUMN_SET(attr_cb_group_position_no_set, 46)
COLUMN_SET(attr_cb_group_user_attri1_set, 51)
COLUMN_SET(attr_cb_group_user_attri2_set, 52)
COLUMN_SET(attr_cb_group_user_attri3_set, 53)
COLUMN_SET(attr_cb_group_user_attri4_set, 54)
COLUMN_SET(attr_cb_group_user_attri5_set, 55)
COLUMN_SET(attr_cb_group_user_attri6_set, 56)
COLUMN_SET(attr_cb_group_dimension_text_set, 60)
COLUMN_SET(attr_cb_group_action_string_set, 69)
COLUMN_SET(attr_cb_group_tags_set, 70)
COLUMN_SET(attr_cb_group_price_set, 11)

COLUMN_GET(attr_cb_ngo_article_no_get, 2)
COLUMN_GET(attr_cb_ngo_description_get, 4)
COLUMN_GET(attr_cb_ngo_construction_type_get, 45)
COLUMN_GET(attr_cb_ngo_position_no_get, 46)
COLUMN_GET(attr_cb_ngo_user_attri1_get, 51)
COLUMN_GET(attr_cb_ngo_user_attri2_get, 52)
COLUMN_GET(attr_cb_ngo_user_attri3_get, 53)
COLUMN_GET(attr_cb_ngo_user_attri4_get, 54)
COLUMN_GET(attr_cb_ngo_user_attri5_get, 55)
COLUMN_GET(attr_cb_ngo_user_attri6_get, 56)
COLUMN_GET(attr_cb_ngo_dimension_text_get, 60)
COLUMN_GET(attr_cb_ngo_tags_get, 70)
COLUMN_GET(attr_cb_ngo_price_text_get, 1011)
COLUMN_SET(attr_cb_ngo_article_no_set, 2)
COLUMN_SET(attr_cb_ngo_description_set, 4)
COLUMN_SET(attr_cb_ngo_construction_type_set, 45)
COLUMN_SET(attr_cb_ngo_position_no_set, 46)
COLUMN_SET(attr_cb_ngo_user_attri1_set, 51)
COLUMN_SET(attr_cb_ngo_user_attri2_set, 52)
COLUMN_SET(attr_cb_ngo_user_attri3_set, 53)
COLUMN_SET(attr_cb_ngo_user_attri4_set, 54)
COLUMN_SET(attr_cb_ngo_user_attri5_set, 55)
COLUMN_SET(attr_cb_ngo_user_attri6_set, 56)
COLUMN_SET(attr_cb_ngo_dimension_text_set, 60)
COLUMN_SET(attr_cb_ngo_tags_set, 70)
COLUMN_SET(attr_cb_ngo_price_set, 11)

COLUMN_GET(attr_cb_proj_article_no_get, 2)
COLUMN_GET(attr_cb_proj_description_get, 4)
COLUMN_GET(attr_cb_proj_construction_type_get, 45)
COLUMN_GET(attr_cb_proj_position_no_get, 46)
COLUMN_GET(attr_cb_proj_user_attri1_get, 51)
COLUMN_GET(attr_cb_proj_user_attri2_get, 52)
COLUMN_GET(attr_cb_proj_user_attri3_get, 53)
COLUMN_GET(attr_cb_proj_user_attri4_get, 54)
COLUMN_GET(attr_cb_proj_user_attri5_get, 55)
COLUMN_GET(attr_cb_proj_user_attri6_get, 56)
COLUMN_GET(attr_cb_proj_dimension_text_get, 60)
COLUMN_GET(attr_cb_proj_action_string_get, 69)
COLUMN_GET(attr_cb_proj_tags_get, 70)
COLUMN_GET(attr_cb_proj_price_text_get, 1011)
COLUMN_SET(attr_cb_proj_article_no_set, 2)
COLUMN_SET(attr_cb_proj_description_set, 4)
COLUMN_SET(attr_cb_proj_construction_type_set, 45)
COLUMN_SET(attr_cb_proj_position_no_set, 46)
COLUMN_SET(attr_cb_proj_user_attri1_set, 51)
COLUMN_SET(attr_cb_proj_user_attri2_set, 52)
COLUMN_SET(attr_cb_proj_user_attri3_set, 53)
COLUMN_SET(attr_cb_proj_user_attri4_set, 54)
COLUMN_SET(attr_cb_proj_user_attri5_set, 55)
COLUMN_SET(attr_cb_proj_user_attri6_set, 56)
COLUMN_SET(attr_cb_proj_dimension_text_set, 60)
COLUMN_SET(attr_cb_proj_action_string_set, 69)
COLUMN_SET(attr_cb_proj_tags_set, 70)
COLUMN_SET(attr_cb_proj_price_set, 11)

namespace {

// One table row: a column's id with its functions per kind. Both arrays are indexed directly with
// an AttrCallbackKind, so their entries must stand in the order of that enum: part, group,
// attribute-only object, project. Swapping two entries would still compile, as the signatures are
// alike, but the shared body would be called for a kind whose function was meant for another
// column set.
struct NamedColumn {
    // The search key, compared exactly. Each id has one row; with a duplicate the earlier row
    // would win and the later one would never be reached.
    int id;
    // Null where a kind has no getter here: attribute-only objects for id 69, and every kind for
    // id 11. Prices in normalised form are answered by attr_cb_price_get.
    AttrGetFn get[4];
    // Null only for attribute-only objects at id 69. The rows of 11 and 1011 name the same
    // setters, so a price set under either id ends in the same column.
    AttrSetTextFn set[4];
};

// Per id: the getters and setters of parts, groups, attribute-only objects, the project.
const NamedColumn named_columns[] = {
    {2, {attr_cb_part_article_no_get, attr_cb_group_article_no_get, attr_cb_ngo_article_no_get, attr_cb_proj_article_no_get},
     {attr_cb_part_article_no_set, attr_cb_group_article_no_set, attr_cb_ngo_article_no_set, attr_cb_proj_article_no_set}},
    {4, {attr_cb_part_description_get, attr_cb_group_description_get, attr_cb_ngo_description_get, attr_cb_proj_description_get},
     {attr_cb_part_description_set, attr_cb_group_description_set, attr_cb_ngo_description_set, attr_cb_proj_description_set}},
    {45, {attr_cb_part_construction_type_get, attr_cb_group_construction_type_get, attr_cb_ngo_construction_type_get, attr_cb_proj_construction_type_get},
     {attr_cb_part_construction_type_set, attr_cb_group_construction_type_set, attr_cb_ngo_construction_type_set, attr_cb_proj_construction_type_set}},
    {46, {attr_cb_part_position_no_get, attr_cb_group_position_no_get, attr_cb_ngo_position_no_get, attr_cb_proj_position_no_get},
     {attr_cb_part_position_no_set, attr_cb_group_position_no_set, attr_cb_ngo_position_no_set, attr_cb_proj_position_no_set}},
    {51, {attr_cb_part_user_attri1_get, attr_cb_group_user_attri1_get, attr_cb_ngo_user_attri1_get, attr_cb_proj_user_attri1_get},
     {attr_cb_part_user_attri1_set, attr_cb_group_user_attri1_set, attr_cb_ngo_user_attri1_set, attr_cb_proj_user_attri1_set}},
    {52, {attr_cb_part_user_attri2_get, attr_cb_group_user_attri2_get, attr_cb_ngo_user_attri2_get, attr_cb_proj_user_attri2_get},
     {attr_cb_part_user_attri2_set, attr_cb_group_user_attri2_set, attr_cb_ngo_user_attri2_set, attr_cb_proj_user_attri2_set}},
    {53, {attr_cb_part_user_attri3_get, attr_cb_group_user_attri3_get, attr_cb_ngo_user_attri3_get, attr_cb_proj_user_attri3_get},
     {attr_cb_part_user_attri3_set, attr_cb_group_user_attri3_set, attr_cb_ngo_user_attri3_set, attr_cb_proj_user_attri3_set}},
    {54, {attr_cb_part_user_attri4_get, attr_cb_group_user_attri4_get, attr_cb_ngo_user_attri4_get, attr_cb_proj_user_attri4_get},
     {attr_cb_part_user_attri4_set, attr_cb_group_user_attri4_set, attr_cb_ngo_user_attri4_set, attr_cb_proj_user_attri4_set}},
    {55, {attr_cb_part_user_attri5_get, attr_cb_group_user_attri5_get, attr_cb_ngo_user_attri5_get, attr_cb_proj_user_attri5_get},
     {attr_cb_part_user_attri5_set, attr_cb_group_user_attri5_set, attr_cb_ngo_user_attri5_set, attr_cb_proj_user_attri5_set}},
    {56, {attr_cb_part_user_attri6_get, attr_cb_group_user_attri6_get, attr_cb_ngo_user_attri6_get, attr_cb_proj_user_attri6_get},
     {attr_cb_part_user_attri6_set, attr_cb_group_user_attri6_set, attr_cb_ngo_user_attri6_set, attr_cb_proj_user_attri6_set}},
    {60, {attr_cb_part_dimension_text_get, attr_cb_group_dimension_text_get, attr_cb_ngo_dimension_text_get, attr_cb_proj_dimension_text_get},
     {attr_cb_part_dimension_text_set, attr_cb_group_dimension_text_set, attr_cb_ngo_dimension_text_set, attr_cb_proj_dimension_text_set}},
    {69, {attr_cb_part_action_string_get, attr_cb_group_action_string_get, nullptr, attr_cb_proj_action_string_get},
     {attr_cb_part_action_string_set, attr_cb_group_action_string_set, nullptr, attr_cb_proj_action_string_set}},
    {70, {attr_cb_part_tags_get, attr_cb_group_tags_get, attr_cb_ngo_tags_get, attr_cb_proj_tags_get},
     {attr_cb_part_tags_set, attr_cb_group_tags_set, attr_cb_ngo_tags_set, attr_cb_proj_tags_set}},
    {1011, {attr_cb_part_price_text_get, attr_cb_group_price_text_get, attr_cb_ngo_price_text_get, attr_cb_proj_price_text_get},
     {attr_cb_part_price_set, attr_cb_group_price_set, attr_cb_ngo_price_set, attr_cb_proj_price_set}},
    {11, {nullptr, nullptr, nullptr, nullptr},
     {attr_cb_part_price_set, attr_cb_group_price_set, attr_cb_ngo_price_set, attr_cb_proj_price_set}},
};

}  // namespace

// Looks up the functions of a column for one kind. Id 2 with the group slot gives
// attr_cb_group_article_no_get and attr_cb_group_article_no_set. Finding a row does not mean that
// both functions exist: id 11 gives a setter with a null getter, and id 69 gives two nulls for
// attribute-only objects. Callers must therefore test each pointer before using it.
AttrCallbacks attr_cb_column_text_callbacks(int id, AttrCallbackKind slot)
{
    // The slot becomes an array index below, so a kind outside part to project must be turned away
    // before the search; it would read past the four entries.
    if (slot < ATTR_CB_PART || slot > ATTR_CB_PROJ) return AttrCallbacks{};
    // A linear search is enough for this short table, and its order does not matter while the ids
    // are unique. The third callback stays null because these columns are set through text only.
    for (const NamedColumn& c : named_columns)
        if (c.id == id) return AttrCallbacks{c.get[slot], c.set[slot], nullptr};
    // An id without a row is no error: the caller gets the same empty result as for a slot out of
    // range.
    return AttrCallbacks{};
}
