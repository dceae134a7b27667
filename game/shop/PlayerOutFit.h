#pragma once
// The hat wearer on the body: the catalogue of hats in shop order and the one copy worn on the
// anchor. In the Game scene it wears the saved selected hat; the shop dresses each mannequin.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Template;
}  // namespace engine

class PlayerOutFit : public engine::Component {
public:
    // Scene settings.
    std::vector<const engine::Template*> playerHats;  // each carries a PlayerHat on its root
    engine::GameObject* hatPosition = nullptr;        // the anchor the worn hat hangs from

private:
    engine::GameObject* hat = nullptr;  // the copy now worn

public:
    // Wears the saved selected hat (exact match of its identifier), unless a hat is worn already.
    void Start() override;
    // Puts on playerHats[hatIndex], replacing the hat worn before; the template's placement
    // becomes the copy's offset from the anchor.
    void SetHat(int hatIndex);

    engine::GameObject* wornHat() const { return hat; }
};
