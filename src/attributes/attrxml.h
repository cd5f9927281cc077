// Attribute XML: the text form of the values of one entity of an attribute store, as
// material libraries and other XML formats embed it. Element names are registry keys;
// other attributes carry their numeric id in an "id" attribute.
#pragma once

struct AttrStore;
struct NormalizedXmlReader;
struct ProjectModel;

// The reader stands on the start of the "attributes" element; its children are read up
// to and including its end element, appending to entity's values. 0, -8008 for a bad
// "t" or an "id" that contradicts the element's key, or the reader's or store's code.
int attrstore_read_xml(AttrStore* store, int entity, NormalizedXmlReader* reader);
// The store of the kind (attrstore_of_kind); 1 without reading when the kind has none.
int attrstore_read_xml_for_kind(ProjectModel* model, int kind, int entity, NormalizedXmlReader* reader);
// The "f" children of a container element, up to and including its end element.
int attrstore_read_xml_container(AttrStore* store, int entity, int key, NormalizedXmlReader* reader);
