#pragma once
// A colour theme of the tower: the pole and the platforms' connection parts.
#include "engine/core/Color.h"
#include "engine/core/Component.h"

class LevelTheme : public engine::Component {
public:
    engine::Color poleColor = engine::Colors::white;
    engine::Color platformConnectionPartColor = engine::Colors::white;
};
