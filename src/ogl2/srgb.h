// The sRGB transfer functions and colour-space matrices live with the renderer's colour
// science.
#pragma once
#include "ogl2/oglcolor.h"
