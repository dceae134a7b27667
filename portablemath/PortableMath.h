#pragma once
// The transcendental functions of everything that decides how a run goes on (the engine's
// transforms, the level pieces, the bots, Bullet): musl's plain C implementations, compiled
// into every target with the same flags under names of our own (eggm_*), so x86-64, arm64 and
// the browser compute the same bits. The C library's own (glibc's, which takes other paths on
// arm64, or emscripten's) differ in the last bits from target to target. Only the exactly
// rounded operations (sqrt, fabs, floor, fmod, the four arithmetic operations) are left to the
// compiler and the C library. Drawing, sound and the UI may keep the standard ones.
//
// See docs/determinism.md.

extern "C" {
float eggm_sinf(float);
float eggm_cosf(float);
float eggm_tanf(float);
float eggm_asinf(float);
float eggm_acosf(float);
float eggm_atanf(float);
float eggm_atan2f(float, float);
float eggm_expf(float);
float eggm_logf(float);
float eggm_powf(float, float);
double eggm_sin(double);
double eggm_cos(double);
double eggm_asin(double);
double eggm_acos(double);
double eggm_atan(double);
double eggm_atan2(double, double);
double eggm_exp(double);
double eggm_log(double);
double eggm_pow(double, double);
}

namespace portablemath {

inline float Sin(float x) { return eggm_sinf(x); }
inline float Cos(float x) { return eggm_cosf(x); }
inline float Tan(float x) { return eggm_tanf(x); }
inline float Asin(float x) { return eggm_asinf(x); }
inline float Acos(float x) { return eggm_acosf(x); }
inline float Atan(float x) { return eggm_atanf(x); }
inline float Atan2(float y, float x) { return eggm_atan2f(y, x); }
inline float Exp(float x) { return eggm_expf(x); }
inline float Log(float x) { return eggm_logf(x); }
inline float Pow(float x, float y) { return eggm_powf(x, y); }

inline double Sin(double x) { return eggm_sin(x); }
inline double Cos(double x) { return eggm_cos(x); }
inline double Asin(double x) { return eggm_asin(x); }
inline double Acos(double x) { return eggm_acos(x); }
inline double Atan(double x) { return eggm_atan(x); }
inline double Atan2(double y, double x) { return eggm_atan2(y, x); }
inline double Exp(double x) { return eggm_exp(x); }
inline double Log(double x) { return eggm_log(x); }
inline double Pow(double x, double y) { return eggm_pow(x, y); }

}  // namespace portablemath
