#pragma once
// Tuning of the Game scene: the numbers that make the game play well on a phone held upright.
//
// The geometry works from one rule: the body hangs at a fixed place in front of the tower
// (toward the camera, at the angle 180 degrees about the tower's axis), and every platform is
// a ring sector centred on its own angle 0. So a platform lies under the body exactly when its
// total turn (level plus platform) is 180 degrees, and the lowest platform starts at 180.
//
// The heights work from the fall limit of 4.5 below the last best bounce:
// - platforms 2.5 apart: the body survives falling back past the platform it bounced from onto
//   the one below it (2.5 below the best), but a miss of two platforms (5.0 below) fails;
// - a bounce rises 1.5 platforms (3.75): it clears the next platform up by 1.25 and falls
//   1.25 short of the one after;
// - a bounce pad rises 2.5 platforms (6.25): it clears the second platform up by 1.25 and
//   stays 1.25 below the third.
// The jump speeds follow from v = sqrt(2 g h). Gravity is 16 rather than 9.81: a bounce then
// takes about 1.1 s from landing to landing (0.7 s up, 0.4 s down to the next platform), brisk
// but still enough to swipe the largest step of 129 degrees (81 % of the screen's width at 160
// degrees per width) before the body comes down. The fastest fall (about 19 units/s,
// a failed fall from a bounce pad's apex) moves 0.31 per physics step, well below the body's
// diameter plus a platform's thickness (0.98), so no landing is stepped over.
#include <glm/glm.hpp>

#include "engine/core/Color.h"

namespace GameTuning {

// Tower.
inline constexpr float kPlatformSpacing = 2.5f;  // the generator's yOffset
inline constexpr float kStartHeight = 0.0f;      // the lowest platform, so the first landing (0.5) keeps the title
inline constexpr int kStartRotation = 180;       // the lowest platform lies under the body
inline constexpr float kPoleRadius = 0.45f;
inline constexpr float kSectorInnerRadius = 0.55f;
inline constexpr float kSectorOuterRadius = 2.3f;
inline constexpr float kSectorThickness = 0.3f;
// Degrees either side of the sector's centre. With the body's own width (13.5 degrees at its
// distance) a landing forgives an error of 38 degrees, just short of the first 40-degree step,
// so even the first step asks for a small turn.
inline constexpr float kSectorHalfWidth = 25.0f;
inline constexpr float kConnectionHalfWidth = 14.0f;
// The share of the pole's unit mesh below the lowest platform, so the tower does not float.
inline constexpr float kPoleBelowShare = 0.12f;

// Body.
inline constexpr float kBodyDistance = 1.45f;  // from the axis, toward the camera
inline constexpr float kBodyStartHeight = 2.2f;  // falls onto the lowest platform in under half a second
inline constexpr float kBodyRadius = 0.34f;      // the trigger sphere
inline constexpr float kEggRadius = 0.3f;
inline constexpr float kEggHeight = 0.7f;
// The hat anchor, above the mesh's centre: where the shell is about 0.2 wide, so a hat sits on it
// rather than perching on the tip.
inline constexpr float kHatAnchorHeight = 0.22f;
inline constexpr float kGravity = 16.0f;
inline constexpr float kJumpForce = 11.0f;           // sqrt(2 * 16 * 3.75)
inline constexpr float kBouncePadJumpForce = 14.1f;  // sqrt(2 * 16 * 6.25)
inline constexpr float kMeshEffect = 0.015f;       // 11 units/s up stretches by 0.17
inline constexpr float kMeshEffectSpeed = 2.5f;
inline constexpr float kMeshEffectLimit = 0.2f;
inline constexpr float kFaceChangeVelocity = -2.5f;  // scared once it falls faster than 2.5 units/s

// Steering: degrees of turn for a drag across the whole screen width, whatever its pixels, chosen
// with the human-model bot (bench/difficulty, docs/difficulty.md). Turning faster makes a
// thumb's few millimetres of error cost more degrees: at 324 (0.3 degrees per pixel on a 1080 px
// screen) a new player overshot level 0's small steps. Much slower and the largest step (129
// degrees) no longer fits in one swipe of the thumb (about 90 % of the width) before the body
// comes down: at 120 the later levels fall off a cliff. 160 leaves that step a swipe of 81 %.
inline constexpr float kTurnPerScreenWidth = 160.0f;
inline constexpr float kReferenceScreenWidth = 1080.0f;  // the portrait layout's width

// Camera: the rig follows the best height less the offset; the camera looks slightly down at
// the tower, so the body stays near the middle of the screen and the next two platforms up
// and one below are in view.
inline constexpr float kCameraOffset = 3.5f;
inline constexpr float kCameraMovespeed = 10.0f;
inline constexpr glm::vec3 kCameraLocalPosition{0.0f, 3.0f, -10.5f};
inline constexpr glm::vec3 kCameraLookAt{0.0f, 1.2f, 0.0f};  // relative to the rig
inline constexpr float kCameraFieldOfView = 60.0f;

// Flow.
inline constexpr float kBackgroundAlphaSpeed = 0.2f;  // the overlay darkens over a few bounces
inline constexpr float kWaitTimeSecondChance = 5.0f;
// How long a control or a tap prompt must have been on screen before a press acts on it: about a
// person's reaction time, so a tap aimed at what was there before does not act on what appeared.
inline constexpr float kPressSettleSeconds = 0.3f;
inline constexpr float kPlusMovespeed = 1.5f;
inline constexpr float kPlusLifetime = 0.8f;

// Colours: soft backgrounds that let the white platforms and the yellow egg stand out (none of
// them near the egg's yellow).
inline constexpr engine::Color kBackgroundColors[] = {
    engine::Rgb(110, 190, 235),  // sky
    engine::Rgb(245, 160, 140),  // coral
    engine::Rgb(130, 205, 170),  // mint
    engine::Rgb(170, 150, 230),  // lavender
    engine::Rgb(236, 150, 186),  // rose
};

struct Theme {
    engine::Color pole;
    engine::Color connection;
};
// Pole colours deep enough to set the white platforms off from the pole behind them.
inline constexpr Theme kThemes[] = {
    {engine::Rgb(200, 66, 112), engine::Rgb(255, 255, 255)},   // berry and white
    {engine::Rgb(45, 55, 90), engine::Rgb(255, 200, 60)},      // navy and gold
    {engine::Rgb(240, 112, 70), engine::Rgb(70, 80, 120)},     // tangerine and slate
    {engine::Rgb(36, 146, 156), engine::Rgb(255, 255, 255)},   // teal and white
};

inline constexpr engine::Color kPlatformColor = engine::Rgb(250, 250, 245);
inline constexpr engine::Color kEggColor = engine::Rgb(255, 204, 56);
// A platform the egg has landed on: a paler yellow than the egg, so the egg stays clear on it.
inline constexpr engine::Color kPaintedColor = engine::Rgb(255, 236, 150);
// The landing ring: visible on white and on painted platforms.
inline constexpr engine::Color kLandingRingColor = engine::Rgb(140, 155, 200);
inline constexpr engine::Color kDiamondColor = engine::Rgb(80, 220, 255);
inline constexpr engine::Color kBouncePadColor = engine::Rgb(255, 70, 70);
inline constexpr engine::Color kFinishColor = engine::Rgb(255, 214, 80);
inline constexpr engine::Color kFinishLitColor = engine::Rgb(255, 248, 200);  // the disc once the level is done
// Degrees either side of the finish disc's gap in front, where the egg climbs through it (the
// egg is about 12 degrees either side of its line at its distance from the axis).
inline constexpr float kFinishGapHalfWidth = 24.0f;
// Deep enough for a white digit to read on it (contrast above 4.5 to 1).
inline constexpr engine::Color kCurrentLevelColor = engine::Rgb(210, 50, 90);
inline constexpr engine::Color kNextLevelColor = engine::Rgb(250, 250, 252);
inline constexpr engine::Color kUiInkColor = engine::Rgb(60, 60, 90);  // dark text on light controls
inline constexpr engine::Color kTextShadowColor = engine::Rgb(40, 30, 80, 150);
// The evening sky behind the tower: the overlay deepens the background toward it as the body climbs.
inline constexpr engine::Color kOverlayColor = engine::Rgb(38, 22, 78, 0);

// Title screen, in reference pixels of the portrait layout: the title sits between the diamonds
// (down to 310) and the top of the egg's bounce (about 520); the sound switch mirrors the
// privacy control in the bottom corners, away from the egg's column.
inline constexpr glm::vec2 kTitleCentre{540.0f, 420.0f};
inline constexpr glm::vec2 kSoundButtonCentre{950.0f, 1850.0f};

}  // namespace GameTuning
