#pragma once
// Tests: the engine's process-wide state (clock, input, pointer, screen, preferences read from
// the data folder) back to a fresh start. A new piece of engine-wide state adds its reset here.
namespace engine {
void ResetForTests();
}
