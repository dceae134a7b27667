#pragma once
// The Game scene's cards that stop play for a choice: the second chance and the pause card.
#include <glm/glm.hpp>

namespace engine {
class GameObject;
}
class GameManager;

// The controls under `root` take a press only once they have been on screen for a person's
// reaction time: for controls that appear on their own while a finger may be on its way.
void SettleControls(engine::GameObject* root);

// The yellow "AD" mark on a control that plays an ad, at `position` from the control's centre.
void AddAdMark(const char* name, engine::GameObject* control, glm::vec2 position, glm::vec2 size, int fontSize);

// The second-chance offer: says that it plays an ad, counts down on its ring, and lets the
// player take it (CONTINUE, marked AD) or let it go at once ("No thanks"). Built active.
engine::GameObject* BuildSecondChanceCard(engine::GameObject* canvas, GameManager& manager);

// The pause control (shown during play) and the pause card it opens: resume, sound, vibration,
// privacy. Adds the PauseMenu part to the controller's object.
void BuildPauseMenu(engine::GameObject* canvas, GameManager& manager);
