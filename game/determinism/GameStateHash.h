#pragma once
// What the game feeds the state hash, after the engine's clock and random generator, in this
// order: "body", "tower", "platforms", "diamonds", "pacing" (docs/determinism.md lists each
// group's fields). Safe to call again; a scene without a tower feeds the groups' empty forms.
void RegisterGameStateHash();
