/* Included before every source of Bullet when the game builds it (scripts/determinism, scripts/web):
   Bullet's btSin, btCos, btAcos, btAtan2, btPow and the rest call the C library's float functions
   by name (sinf, cosf, ...); from here on those names are the portable ones (PortableMath.h).
   The standard headers come first, with their own names, so their declarations are untouched. */
#ifndef EGGSCEND_BULLET_MATH_H
#define EGGSCEND_BULLET_MATH_H
#include <math.h>
#ifdef __cplusplus
#include <cmath>
extern "C" {
#endif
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
#ifdef __cplusplus
}
#endif
#define sinf eggm_sinf
#define cosf eggm_cosf
#define tanf eggm_tanf
#define asinf eggm_asinf
#define acosf eggm_acosf
#define atanf eggm_atanf
#define atan2f eggm_atan2f
#define expf eggm_expf
#define logf eggm_logf
#define powf eggm_powf
#endif
