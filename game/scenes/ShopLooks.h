#pragma once
// The hat shop's feedback: the diamond counter's roll on a purchase or reward, the price's shake
// with the refusal sound when the diamonds do not reach, and a buy control that looks unavailable
// while the hat in view costs more than the diamonds saved.
class PlayerShop;

void AddShopLooks(PlayerShop& shop);
