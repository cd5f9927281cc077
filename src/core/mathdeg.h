// Degree trigonometry, angle normalisation, rounding and small scalar helpers.
// Every angle of the program is in degrees; multiples of 90 degrees come out exact.
#pragma once

// The program-wide tolerance (2^-20) of the vector, angle, length and scale comparisons.
inline constexpr double math_tolerance = 1.0 / 1048576.0;
inline constexpr float math_tolerance_f = static_cast<float>(math_tolerance);

double math_cos_deg(double angle);
double math_sin_deg(double angle);
double math_tan_deg(double angle);
double math_acos_deg(double x);
double math_asin_deg(double x);
double math_atan_deg(double x);
// Direction of (dx, dy) in [0, 360); 0 for a vector shorter than 1e-8 in both components.
double math_direction_deg(double dx, double dy);

double math_angle_norm360(double angle);  // [0, 360); 0 for NaN or infinite input
double math_angle_norm180(double angle);  // (-180, 180]; 0 for NaN or infinite input
int math_quadrant_of(double angle);       // 0..3, quadrants centred on 0, 90, 180, 270
int math_angle_in_q0(double angle);
int math_angle_in_q1(double angle);
int math_angle_in_q2(double angle);
int math_angle_in_q3(double angle);
int math_quadrant_tol(double angle);      // 1..4, quadrant borders moved down by the tolerance
int math_sign_tol(double x);              // 1 for x > 0 or |x| below the tolerance, else -1

double math_round(double x);              // half away from zero
double math_pow_int(double x, int n);
double math_round_decimals(double x, int n);
double math_round_to_step(double x, int p);  // to a multiple of 10^p
double math_frac(double x);
double math_lerp(double a, double b, double t);
double math_smoothstep(double t);
double math_max_axis_ratio(double a, double b, double c, double d, double s);
int math_point_is_sane(double x, double y, double z);
// Replaces *array by n doubles (k + 1) / (n + 1); -1 when out of memory.
int math_uniform_fractions(int n, double** array);
