// Command history: a ring of the command ids executed, with the model's number of
// dimension slots at each, kept in the project model and filled by the reader.
#pragma once
#include <cstdint>

struct ProjectModel;

struct CmdHistory {
    int32_t* ids;         // owned ring
    int32_t* dim_counts;  // owned, parallel to ids
    int32_t head;         // index of the newest entry
    int32_t total;        // commands recorded, saturating at INT32_MAX
    int32_t capacity;     // at most 4096
    int32_t state;        // set to 0 by the open commands
};

enum { CMD_HISTORY_MAX = 4096 };

// 0; 1 when growing failed but a ring exists; -1 when growing failed and there is none.
int cmd_history_append(ProjectModel* model, int id);
CmdHistory* cmd_history_region(ProjectModel* model);
// Frees both arrays and zeroes the ring fields (the state stays).
void cmd_history_free(CmdHistory* history);
void cmd_history_state_set(ProjectModel* model, int value);

// "%03d" of the layer number into a 64-unit buffer; the count written.
int layer_default_name_format(char16_t* buffer, int layer);
// Length of a point without overflow or underflow of the squares.
double math_point_length(const double* point);
