// XML material libraries (".ommat"); mat_xml_open (appearance/mat.h) opens one by path.
#pragma once
#include <cstdint>

struct NormalizedXmlReader;
struct ProjectModel;

// Reads the document into the model: the reader's failure (XML_E_UNEXPECTED for a
// root other than "ommat" in the materials namespace) or the last section's result.
// byte_count is the document's size: a count beyond it is skipped like a missing one.
// Entries read before a failure stay; the entry being read is removed.
int mat_xml_read(ProjectModel* model, NormalizedXmlReader* reader, int64_t byte_count);
// The reader on a "preview" element: adds the PNG of each "image" child of type
// image/png to the material; -8003 for a bad Base64 text, -8001, or the reader's code.
int mat_xml_preview_read(ProjectModel* model, int index, NormalizedXmlReader* reader);
