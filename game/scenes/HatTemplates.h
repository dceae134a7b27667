#pragma once
// The hat catalogue: one template per hat, in shop order, modelled from the mesh primitives. The
// first is free; the others cost what a few levels of diamonds buy, rising along the row.
#include <vector>

namespace engine {
class Scene;
class Template;
}  // namespace engine

// Adds the hat templates to `scene` and returns them in catalogue order. A template's name is
// the hat's name as the shop shows it.
std::vector<const engine::Template*> AddHatTemplates(engine::Scene& scene);
