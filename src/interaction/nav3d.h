// The 3-D mouse: the connection to the device daemon and the seven properties through
// which a motion reads and writes the view (the captured view during a motion, else the
// main view). Motions arrive on the UI thread; each is one transaction.
#pragma once
#include <cstdint>

// Value records of the properties.
enum NavValueType : int32_t {
    NAV_BOOL = 1,
    NAV_LONG = 2,
    NAV_DOUBLE = 4,
    NAV_MATRIX = 7,  // 4 x 4, row by row
    NAV_PLANE = 10,  // a, b, c, d
    NAV_BOX = 11,    // min x, y, z, max x, y, z
};

struct NavValue {
    int32_t type;
    union {
        int32_t b;
        int64_t l;
        double d;
        double m[16];
        double plane[4];
        double box[6];
    };
};

// Accessor results.
enum : int { NAV_OK = 0, NAV_NOT_PERMITTED = 1, NAV_NO_VIEW = 5, NAV_WRONG_TYPE = 22 };

using NavGetter = int (*)(NavValue* value);
using NavSetter = int (*)(const NavValue* value);
struct NavProperty {
    const char* name;
    NavGetter get;
    NavSetter set;
};
// The seven properties in their fixed order.
const NavProperty* nav_properties(int* count);
const NavProperty* nav_property_find(const char* name);

int nav_transaction_set(const NavValue* value);
int nav_units_to_meters_get(NavValue* value);
int nav_floor_plane_get(NavValue* value);
int nav_view_perspective_get(NavValue* value);
int nav_view_rotatable_get(NavValue* value);
int nav_view_affine_get(NavValue* value);
int nav_view_affine_set(const NavValue* value);
int nav_view_extents_get(NavValue* value);
int nav_view_extents_set(const NavValue* value);

// Connects once at start-up; without a daemon the program runs without the device (the
// failure is logged). Disconnect at exit.
void nav_connect();
void nav_disconnect();
int nav_connected();
// One device motion (translation x, y, z and rotation rx, ry, rz in device units) as a
// transaction through the properties.
void nav_motion_apply(const int* translation, const int* rotation);
