#pragma once
// A small scene that shows the engine at work: routines, a delayed call, a falling body that
// bounces off a trigger, and a UI button.
void RegisterDemoScene(int buildIndex);
