// Parts-list templates: the spreadsheet, document and XML templates in their folders
// under the user's settings folder, offered by the file dialog as output kinds.
#pragma once

// One template: label string id, full path, the number of extensions that follow (1)
// and the extension the output takes.
using PartlistTemplateFn = void (*)(void* user, int label_id, const char16_t* path, int ext_count,
                                    const char16_t* ext);

// Each calls fn once per template file of its folder, the files of each extension in
// name order (extensions compared exactly, ignoring case; folders skipped). Returns the
// number reported, 0 for a missing folder, -1 when the folder cannot be resolved.
int ui2_partlist_templates_excel(PartlistTemplateFn fn, void* user);  // .xlsx, then .xlsm
int ui2_partlist_templates_word(PartlistTemplateFn fn, void* user);   // .docx
int ui2_partlist_templates_xml(PartlistTemplateFn fn, void* user);    // .xsl, output .xml
