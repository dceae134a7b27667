#include "game/level/Rotate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void Rotate::Update() { transform().Rotate(rotation * engine::Time::deltaTime); }
