// The column-text callbacks by name, one getter and one setter per text field and
// object kind (parts, groups, attribute-only objects, the project): each runs the shared
// column-text body of its field. Part getters of the article number, description,
// construction type, user attributes and price text take the material's text when the
// part's own is empty. The price setters serve ids 11 and 1011. Attribute-only objects
// have no action string.
#pragma once
#include "attributes/attrcb.h"
#include "attributes/attrreg.h"

// The named callbacks of column-text id (2, 4, 45, 46, 51..56, 60, 69, 70, 1011) or of
// price id 11 for the object kind of slot; no callbacks for another id or slot.
AttrCallbacks attr_cb_column_text_callbacks(int id, AttrCallbackKind slot);

// The macro supplies the parameters that the definitions use by name: model, kind, index, id and
// out, with an int result. attr_cb_select reaches these getters through
// attr_cb_column_text_callbacks, so a new column-text field needs its declarations here, an entry
// in that lookup, and its id in is_column_text of attrcbtab.cpp.
ATTR_CB_GET(attr_cb_part_article_no_get);
ATTR_CB_GET(attr_cb_part_description_get);
ATTR_CB_GET(attr_cb_part_construction_type_get);
ATTR_CB_GET(attr_cb_part_position_no_get);
ATTR_CB_GET(attr_cb_part_user_attri1_get);
ATTR_CB_GET(attr_cb_part_user_attri2_get);
ATTR_CB_GET(attr_cb_part_user_attri3_get);
ATTR_CB_GET(attr_cb_part_user_attri4_get);
ATTR_CB_GET(attr_cb_part_user_attri5_get);
ATTR_CB_GET(attr_cb_part_user_attri6_get);
ATTR_CB_GET(attr_cb_part_dimension_text_get);
ATTR_CB_GET(attr_cb_part_action_string_get);
ATTR_CB_GET(attr_cb_part_tags_get);
// Serves reads of id 1011. For id 11 the table takes just the setter from the lookup and reads
// through attr_cb_price_get, so a change here does not alter what column 11 shows.
ATTR_CB_GET(attr_cb_part_price_text_get);
// Text setters receive model, kind, index, id and plain text, without the flags of a Variant. A
// value chosen by id, such as a material or a hatching, therefore needs a variant setter instead.
ATTR_CB_SET_TEXT(attr_cb_part_article_no_set);
ATTR_CB_SET_TEXT(attr_cb_part_description_set);
ATTR_CB_SET_TEXT(attr_cb_part_construction_type_set);
ATTR_CB_SET_TEXT(attr_cb_part_position_no_set);
ATTR_CB_SET_TEXT(attr_cb_part_user_attri1_set);
ATTR_CB_SET_TEXT(attr_cb_part_user_attri2_set);
ATTR_CB_SET_TEXT(attr_cb_part_user_attri3_set);
ATTR_CB_SET_TEXT(attr_cb_part_user_attri4_set);
ATTR_CB_SET_TEXT(attr_cb_part_user_attri5_set);
ATTR_CB_SET_TEXT(attr_cb_part_user_attri6_set);
ATTR_CB_SET_TEXT(attr_cb_part_dimension_text_set);
ATTR_CB_SET_TEXT(attr_cb_part_action_string_set);
ATTR_CB_SET_TEXT(attr_cb_part_tags_set);
// Two columns write through this one function: 1011 takes its getter and setter from the lookup
// together, while 11 combines this setter with attr_cb_price_get. A change in how the text is read
// affects both.
ATTR_CB_SET_TEXT(attr_cb_part_price_set);

// The group getters have no material to fall back on: attr_part_value_from_material answers -1 for
// a kind other than 4, the kind of parts.
ATTR_CB_GET(attr_cb_group_article_no_get);
ATTR_CB_GET(attr_cb_group_description_get);
ATTR_CB_GET(attr_cb_group_construction_type_get);
ATTR_CB_GET(attr_cb_group_position_no_get);
ATTR_CB_GET(attr_cb_group_user_attri1_get);
ATTR_CB_GET(attr_cb_group_user_attri2_get);
ATTR_CB_GET(attr_cb_group_user_attri3_get);
ATTR_CB_GET(attr_cb_group_user_attri4_get);
ATTR_CB_GET(attr_cb_group_user_attri5_get);
ATTR_CB_GET(attr_cb_group_user_attri6_get);
ATTR_CB_GET(attr_cb_group_dimension_text_get);
ATTR_CB_GET(attr_cb_group_action_string_get);
ATTR_CB_GET(attr_cb_group_tags_get);
ATTR_CB_GET(attr_cb_group_price_text_get);
ATTR_CB_SET_TEXT(attr_cb_group_article_no_set);
ATTR_CB_SET_TEXT(attr_cb_group_description_set);
ATTR_CB_SET_TEXT(attr_cb_group_construction_type_set);
ATTR_CB_SET_TEXT(attr_cb_group_position_no_set);
ATTR_CB_SET_TEXT(attr_cb_group_user_attri1_set);
ATTR_CB_SET_TEXT(attr_cb_group_user_attri2_set);
ATTR_CB_SET_TEXT(attr_cb_group_user_attri3_set);
ATTR_CB_SET_TEXT(attr_cb_group_user_attri4_set);
ATTR_CB_SET_TEXT(attr_cb_group_user_attri5_set);
ATTR_CB_SET_TEXT(attr_cb_group_user_attri6_set);
ATTR_CB_SET_TEXT(attr_cb_group_dimension_text_set);
ATTR_CB_SET_TEXT(attr_cb_group_action_string_set);
ATTR_CB_SET_TEXT(attr_cb_group_tags_set);
// Paired with attr_cb_price_get for id 11 in the same way as the part setter, since
// object_callbacks passes its slot on to the lookup.
ATTR_CB_SET_TEXT(attr_cb_group_price_set);

// This block is one getter and one setter shorter than the others, so the lookup cannot fill its
// rows for this kind by counting positions in the part block.
ATTR_CB_GET(attr_cb_ngo_article_no_get);
ATTR_CB_GET(attr_cb_ngo_description_get);
ATTR_CB_GET(attr_cb_ngo_construction_type_get);
ATTR_CB_GET(attr_cb_ngo_position_no_get);
ATTR_CB_GET(attr_cb_ngo_user_attri1_get);
ATTR_CB_GET(attr_cb_ngo_user_attri2_get);
ATTR_CB_GET(attr_cb_ngo_user_attri3_get);
ATTR_CB_GET(attr_cb_ngo_user_attri4_get);
ATTR_CB_GET(attr_cb_ngo_user_attri5_get);
ATTR_CB_GET(attr_cb_ngo_user_attri6_get);
ATTR_CB_GET(attr_cb_ngo_dimension_text_get);
ATTR_CB_GET(attr_cb_ngo_tags_get);
ATTR_CB_GET(attr_cb_ngo_price_text_get);
ATTR_CB_SET_TEXT(attr_cb_ngo_article_no_set);
ATTR_CB_SET_TEXT(attr_cb_ngo_description_set);
ATTR_CB_SET_TEXT(attr_cb_ngo_construction_type_set);
ATTR_CB_SET_TEXT(attr_cb_ngo_position_no_set);
ATTR_CB_SET_TEXT(attr_cb_ngo_user_attri1_set);
ATTR_CB_SET_TEXT(attr_cb_ngo_user_attri2_set);
ATTR_CB_SET_TEXT(attr_cb_ngo_user_attri3_set);
ATTR_CB_SET_TEXT(attr_cb_ngo_user_attri4_set);
ATTR_CB_SET_TEXT(attr_cb_ngo_user_attri5_set);
ATTR_CB_SET_TEXT(attr_cb_ngo_user_attri6_set);
ATTR_CB_SET_TEXT(attr_cb_ngo_dimension_text_set);
ATTR_CB_SET_TEXT(attr_cb_ngo_tags_set);
ATTR_CB_SET_TEXT(attr_cb_ngo_price_set);

// The project has the full set of fields again, including the action string. Its callbacks keep
// the common signature, so index is still passed although the object kind is the project.
ATTR_CB_GET(attr_cb_proj_article_no_get);
ATTR_CB_GET(attr_cb_proj_description_get);
ATTR_CB_GET(attr_cb_proj_construction_type_get);
ATTR_CB_GET(attr_cb_proj_position_no_get);
ATTR_CB_GET(attr_cb_proj_user_attri1_get);
ATTR_CB_GET(attr_cb_proj_user_attri2_get);
ATTR_CB_GET(attr_cb_proj_user_attri3_get);
ATTR_CB_GET(attr_cb_proj_user_attri4_get);
ATTR_CB_GET(attr_cb_proj_user_attri5_get);
ATTR_CB_GET(attr_cb_proj_user_attri6_get);
ATTR_CB_GET(attr_cb_proj_dimension_text_get);
ATTR_CB_GET(attr_cb_proj_action_string_get);
ATTR_CB_GET(attr_cb_proj_tags_get);
ATTR_CB_GET(attr_cb_proj_price_text_get);
ATTR_CB_SET_TEXT(attr_cb_proj_article_no_set);
ATTR_CB_SET_TEXT(attr_cb_proj_description_set);
ATTR_CB_SET_TEXT(attr_cb_proj_construction_type_set);
ATTR_CB_SET_TEXT(attr_cb_proj_position_no_set);
ATTR_CB_SET_TEXT(attr_cb_proj_user_attri1_set);
ATTR_CB_SET_TEXT(attr_cb_proj_user_attri2_set);
ATTR_CB_SET_TEXT(attr_cb_proj_user_attri3_set);
ATTR_CB_SET_TEXT(attr_cb_proj_user_attri4_set);
ATTR_CB_SET_TEXT(attr_cb_proj_user_attri5_set);
ATTR_CB_SET_TEXT(attr_cb_proj_user_attri6_set);
ATTR_CB_SET_TEXT(attr_cb_proj_dimension_text_set);
ATTR_CB_SET_TEXT(attr_cb_proj_action_string_set);
ATTR_CB_SET_TEXT(attr_cb_proj_tags_set);
// Last of the four price setters; a rule for price input that should hold in the whole program
// belongs in the shared body, not in one of these.
ATTR_CB_SET_TEXT(attr_cb_proj_price_set);
