#pragma once
// The Game scene's finishing touches, apart from its rules: the HUD's scrim, the failure card,
// the egg's shadow, the egg's crack on a fall, the animated swipe hint and the sound switch.
namespace engine {
class GameObject;
}  // namespace engine

class CameraController;
class GameManager;

// A soft dark gradient down from the top of the screen, under the level circles and the
// diamonds, so platforms and gems passing behind the HUD do not fight with it. Built first
// among the HUD's controls, so they draw over it.
void AddHudScrim(engine::GameObject* canvas);

// The finish line's disc: unlit gold with white rings, so it reads as the goal from below (where
// a lit disc is in its own shade) as well as from above; a gap in front lets the egg through, and
// its FinishCelebration lights it and catches the egg on it once the level is complete.
void AddFinishDiscLooks(engine::GameObject* finish);

// The complete card over the tower's foot: "LEVEL COMPLETE!", the diamonds picked up in the level
// and the next level's number, with "TAP TO CONTINUE" at its foot. Hands the controller its
// levelDoneText and tapToContinue.
void BuildCompleteCard(engine::GameObject* canvas, GameManager& manager);

// The tap-to-restart prompt as a card: how far the climb got, over "TAP TO RESTART".
engine::GameObject* BuildFailureCard(engine::GameObject* canvas);

// The parts that watch the attempt: crack and card, shadow, hint, sound switch. After the UI.
void AddGameSceneLooks(GameManager& manager, CameraController* cameraController);
