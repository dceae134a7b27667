#pragma once
// The hat shop's feedback: the diamond counter's roll on a purchase or reward, the price's shake
// with the refusal sound when the diamonds do not reach, and a buy control that looks unavailable
// while the hat in view costs more than the diamonds saved.
#include "engine/core/Color.h"

class PlayerShop;

// The buy control's colour while the player can afford the hat in view.
constexpr engine::Color kBuyColor = engine::Rgb(255, 210, 80);

void AddShopLooks(PlayerShop& shop);
