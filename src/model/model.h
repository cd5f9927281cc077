// The project model: the one record of the open project and of most document state.
// A zero-filled record is a valid empty document; its tables are 1-based with a count.
// Regions owned by other subsystems are their own records, declared in their headers.
#pragma once
#include <cstdint>

#include "album/albumtables.h"
#include "annotation/anntables.h"
#include "annotation/dimstyle.h"
#include "appearance/apptables.h"
#include "attributes/attrcol.h"
#include "attributes/attrdefs.h"
#include "attributes/attrstore.h"
#include "attributes/partprops.h"
#include "model/auxpoints.h"
#include "model/bandentry.h"
#include "model/bandstrip.h"
#include "model/change.h"
#include "model/clipbox.h"
#include "model/cmdhist.h"
#include "model/derived.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/fileref.h"
#include "model/fmtcache.h"
#include "model/foop.h"
#include "model/gpuentry.h"
#include "model/header.h"
#include "model/interstate.h"
#include "model/modelarr.h"
#include "model/modelframe.h"
#include "model/nurss.h"
#include "model/options.h"
#include "model/params.h"
#include "model/partdata.h"
#include "model/parttab.h"
#include "model/picture.h"
#include "model/pointtab.h"
#include "model/refpoint.h"
#include "model/userref.h"
#include "model/worldtab.h"

// Groups: their count, id counter and slots (the capacity), the per-group arrays
// (1-based, capacity + 1 entries), reference points, own coordinate systems, the
// attribute columns and store. The three file texts exist once the reader wrote one.
struct GroupRecord {
    unsigned char bytes[4336];  // kept and copied, never interpreted
};

struct GroupTable {
    int32_t count;
    int32_t last_id;
    int32_t slots;
    AttrColumns attrs;
    GrowArr<double> angle;
    GrowArr<int32_t> bb_ori;
    GrowArr<int32_t> bb_zoom;
    GrowArr<int32_t> flag_bits;
    GrowArr<int32_t> cabinet;
    GrowArr<GroupRecord> records;
    GrowArr<GroupGpuEntry> gpu;
    GrowArr<SizeAnalysis> cache;  // the groups' size records: absent until made
    int32_t text_slots;        // entries of each text array below
    char16_t* origin_file;     // 260 characters per group
    char16_t* oft;             // 32 per group
    char16_t* lft;             // 32 per group
    RefPointTable refpoints;   // kind 22
    TwoPointTable own_coords;
    AttrStore store;
};

// Attribute-only objects: their count, id counter and slots with the per-object arrays.
struct NgoTable {
    int32_t count;
    int32_t last_id;
    int32_t slots;
    GrowArr<int32_t> layers;
    AttrColumns attrs;
    AttrStore store;  // kind 17
};

struct ProjectModel {
    PartTable parts;            // part count first: model_part_count reads the first int32
    PartProps part_props;
    AttrColumns part_attrs;
    AttrStore part_store;
    PointTable points;
    RefPointTable part_refpoints;
    TwoPointTable part_own_coords;
    EdgeTable edges;
    FaceTable faces;
    BandingStripTable strips;
    BandingEntryTable banding_entries;
    GroupTable groups;
    NgoTable ngos;
    AttrDefinitions attr_defs;  // kind 21
    DocHeader header;
    ClipBox clip;
    ChangeSet part_changes;
    UserRefTrees userrefs;
    WorldTable worlds;
    VariantParamList params;
    FmtValueCache kept_values;  // attribute texts evaluated over the parameters above
    FileRefTable filerefs;
    PictureTable pictures;
    LocalFrameRegion local;
    NurssTable nurss;
    CurvePair curve_pair;
    int32_t id_counters[44];    // kinds whose tables keep no counter of their own
    AnnotationTables annotation;
    AlbumTables album;
    AppearanceTables appearance;
    GpuObjectStore gpu;
    DimStyle dim_styles[2];
    DimStyleTexts dim_style_texts[2];
    InteractionState interaction;
    OptionFields options;
    CmdHistory cmd_history;
    PartDataTables partdata;
    FoopTable foops;
    int32_t hardware_state;     // state of the hardware (FOOP) aggregates; cleared when parts change
    AuxTables aux;              // auxiliary points and lines
    int32_t pen_usage_sheet;    // album sheet of the per-part main-pen cache; 0 = the 3D view
    int32_t refcount;           // 0 in the static instance, 1 or more in a heap copy
};

// The open document of the program; never reference-counted.
ProjectModel* model_static();

// A zero-filled heap record with one reference (defaults loaded when asked);
// 0, or -8001 with nothing stored.
int model_create(ProjectModel** out, int with_defaults);
void model_retain(ProjectModel* model);
// Drops one reference of a heap copy and frees it at zero.
void model_release(ProjectModel* model);
// Frees everything the record owns and zero-fills it.
void model_free_all(ProjectModel* model);
// Frees all tables, leaving a valid empty document.
void model_tables_free(ProjectModel* model);
int model_defaults_load(ProjectModel* model, int with_layer_defaults);
// The new-document operation.
void model_reset(ProjectModel* model, int with_background, int refresh_views);
// Frees entries 0..count of an array of owned strings, then the array.
void model_text_array_free(int count, char16_t*** array);

// Empties the lists of a selection record.
void model_selection_record_free(SelectionRecord* record);

// Option fields kept with the record; each stores its value unchanged.
void model_undo_flag_set(ProjectModel* model, int value);
void model_undo_depth_set(ProjectModel* model, int value);
const char16_t* model_undo_folder(ProjectModel* model);
void model_undo_folder_set(ProjectModel* model, const char16_t* folder);
void model_plot_sfu_set(ProjectModel* model, int value);
void model_plot_sfu_step_set(ProjectModel* model, int value);
void model_hlin_sfu_set(ProjectModel* model, int value);
int model_pen_usage_sheet(ProjectModel* model);
void model_pen_usage_sheet_set(ProjectModel* model, int sheet);

// Attribute-only object slots.
int model_ngo_append(ProjectModel* model, int with_id);
int model_ngo_capacity_grow(ProjectModel* model, int n);

// The first and third int32 of a count-first record.
int32_t model_part_count(const ProjectModel* model);
void model_part_count_set(ProjectModel* model, int32_t n);
int32_t model_part_capacity(const ProjectModel* model);
void model_part_capacity_set(ProjectModel* model, int32_t n);

// out = base + direction * t; returns out[0].
double model_point_along(double* out, const double* base, const double* direction, double t);
