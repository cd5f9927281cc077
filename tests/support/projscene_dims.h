// Dimensions written as project files in each of their layouts: the column blocks of
// current files (MASS_*, or P_MASS_* for plot dimensions), PLOTTERDATEN1 with NEUMASS2
// and its UTF-16 or ANSI texts, and the oldest BEMASSUNG blocks. One description of a
// dimension serves every layout; each writer says which of its values it stores.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ProjWriter;
struct ProjScene;

// A stored reference in the model order of PLOTTERDATEN1: part, dimension, point,
// reference point, type (1 point, 2 part reference point).
using StoredRef = std::array<int32_t, 5>;
inline StoredRef sref_point(int point, int part = 0) { return {part, 0, point, 0, 1}; }
inline StoredRef sref_refpoint(int part, int refpoint) { return {part, 0, 0, refpoint, 2}; }

struct SceneDim {
    int kind = 6, view = 1, decimals = 2, pens[4] = {2, 3, 4, 3}, ext_type = 1, term_type = 1, layer = 1;
    StoredRef refs[2] = {}, refs_again[2] = {};
    int points45[2] = {0, 0};
    int diameter = 0, lage = 1;
    int edges[2] = {0, 0};
    int angle_sub = 0, circ_mode = 0, circ_sub = 0;
    int circle[3] = {0, 0, 0};
    int ext_dist_type = 2;
    double height = 3, bzuh = 0.8, distance = 1, term = 3, along = 0.5, tol_plus = 0, tol_minus = 0, offset = 10,
           ext = 5, arc = 0, circ_factor = 0, circ_angle = 0;
    std::u16string font = u"Arial", prefix, suffix, under, text;
    // Column layout only: persistent id, section id and the parameter columns.
    int id = 0, section = 0, name_mode = 0, position_mode = 2, flags = 0, param_seq = 0;
};

enum class SceneDimLayout {
    Columns,          // MASS_INDEX .. MASS_STIL3, BEM_PARA_INTS
    Plotterdaten,     // PLOTTERDATEN1, NEUMASS2, NEUMASS_UNI_LEN/TXT
    PlotterdatenAnsi, // PLOTTERDATEN1, NEUMASS2, NEUMASS3
    Legacy,           // BEMASSUNG1..6: kinds only
};

// PLOTTERDATEN1, NEUMASS2 and the texts (UTF-16 pair, or the ANSI NEUMASS3 fields).
void pw_plotterdaten(ProjWriter& w, const std::vector<SceneDim>& dims, bool ansi = false);

// Where the column layout goes: the model's MASS_* blocks, or the album's P_MASS_* ones
// with (sheet, entity) index pairs and the two attached entity ids of each dimension.
struct DimColumnsForm {
    std::string prefix = "MASS_";
    int refs = 6;   // references per dimension (MASS_PUNKT_ZAHL when not 6)
    int head = -1;  // first MASS_INT value; -1: refs
    std::vector<std::array<int32_t, 2>> index;     // empty: (0, 1), (0, 2), ...
    std::vector<std::array<int32_t, 2>> attached;  // P_MASS_PID only
};
// The column blocks; for the model form also BEM_PARA_INTS. References 1 and 2 come from
// refs (a point of part 0 is written with part 0), the rest are empty.
void pw_mass_columns(ProjWriter& w, const std::vector<SceneDim>& dims, const DimColumnsForm& form = {});

// BEMASSUNG1, 2, 3, 5 and 6 with `values` doubles per dimension (the info block must
// announce them: projscene_dims_info). Each dimension has its kind and a coordinate.
void pw_bemassung(ProjWriter& w, const std::vector<SceneDim>& dims, int values = 25);
// The info-block values the legacy layout needs (values per dimension and the style
// block sizes); other layouts leave info alone.
void projscene_dims_info(const ProjScene& s, int32_t* info19);

// A plot dimension: the sheet entity (1-based, of kind -23) that owns it, and the ids of
// the two entities it is attached to.
struct ScenePlotDim {
    int sheet = 1, entity = 1;
    SceneDim dim;
    std::array<int32_t, 2> attached{};
};

// The scene's dimensions in its layout, and its plot dimensions in the album's column
// blocks (P_MASS_*); nothing without either.
void projscene_dims_write(const ProjScene& s, ProjWriter& w);

// Gives the kitchen its dimensions: the width of the first base unit and the height of
// the first wall unit (column layout, ids 1 and 2), and on the plan sheet a plot
// dimension attached to the view.
void projscene_kitchen_dims_add(ProjScene& s);
// Appends the base scene with dimensions of every kind in each layout and byte order.
void projscene_dims_seeds(const ProjScene& base, std::vector<std::vector<uint8_t>>& seeds);
