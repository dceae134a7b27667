#pragma once
// The Game scene's screen controls, laid out in the 1080 x 1920 portrait reference.
class GameManager;

// Builds the controls and hands them to the controller; the menu and panel controls call its
// handlers. The progress display starts inactive, every other group active.
void BuildGameSceneUi(GameManager& manager);
