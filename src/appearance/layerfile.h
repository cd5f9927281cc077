// Layer files of the per-user settings folder: the layer preset (names, switches, pens,
// line types) and the layer sets, each as a line-oriented text file (".omlay",
// ".omstat") or an older INI file (".txt") with German or English keys. The prefix is
// the path without extension; the text form is tried first. Nothing is reported: a
// missing or refused file returns -1 and leaves the defaults.
#pragma once

struct LayerState;
struct LayerSetTable;

// The preset: 0, or -1 when neither form could be read.
int layer_file_read(LayerState* state, const char16_t* prefix);
// ".omlay": values go straight into the state, so a file that ends early keeps what it
// changed (and returns -1).
int layer_preset_file_read(LayerState* state, const char16_t* prefix);
// INI form (section "Layer_info", "Version" 1).
int layer_info_file_read(LayerState* state, const char16_t* prefix);
// The sets: 0, or -1 when neither form could be read. With clear set, each form
// empties the table before it appends its sets.
int layer_set_file_read(int clear, LayerSetTable* table, const char16_t* prefix);
// ".omstat": a file that ends inside a set keeps the sets appended before it; -1.
int layer_set_text_read(int clear, LayerSetTable* table, const char16_t* prefix);
// INI form (section "Layer_status_info", "Version" 2).
int layer_set_ini_read(int clear, LayerSetTable* table, const char16_t* prefix);
