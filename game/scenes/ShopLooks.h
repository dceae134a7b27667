#pragma once
// The hat shop's feedback: the diamond counter's roll on a purchase or reward, the price's shake
// with the refusal sound when the diamonds do not reach, and a buy control that looks unavailable
// while the hat in view costs more than the diamonds saved; the moments of a purchase and a refusal.
#include "engine/core/Color.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class PlayerShop;

// The buy control's colour while the player can afford the hat in view.
constexpr engine::Color kBuyColor = engine::Rgb(255, 210, 80);

void AddShopLooks(PlayerShop& shop);

// The moments a person expects of a shop: the select control reads WEARING on the hat worn, a
// purchase is celebrated (a burst, "UNLOCKED!" and the hat's name), and a refusal says "Not
// enough diamonds" with the +20 offer when a rewarded ad is ready.
void AddShopMoments(PlayerShop& shop, engine::GameObject* canvas, engine::Text* selectLabel);
