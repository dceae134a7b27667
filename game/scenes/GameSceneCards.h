#pragma once
// The Game scene's cards that stop play for a choice: the second chance and the pause card.
namespace engine {
class GameObject;
}
class GameManager;

// The second-chance offer: says that it plays an ad, counts down on its ring, and lets the
// player take it (CONTINUE, marked AD) or let it go at once ("No thanks"). Built active.
engine::GameObject* BuildSecondChanceCard(engine::GameObject* canvas, GameManager& manager);

// The pause control (shown during play) and the pause card it opens: resume, sound, vibration,
// privacy. Adds the PauseMenu part to the controller's object.
void BuildPauseMenu(engine::GameObject* canvas, GameManager& manager);
