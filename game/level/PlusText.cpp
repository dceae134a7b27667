/*
 * Schedules its own removal at the start, then rises in each update and turns to the main camera
 * afterwards, so the facing uses the new height.
 */
#include "game/level/PlusText.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

void PlusText::Start() { engine::Destroy(&gameObject(), lifetime); }

void PlusText::Update() {
    transform().Translate(glm::vec3(0.0f, movespeed * engine::Time::deltaTime, 0.0f));
}

void PlusText::LateUpdate() {
    if (engine::Camera* camera = engine::Camera::main()) {
        transform().LookAt(camera->transform().position(), glm::vec3(0.0f, 1.0f, 0.0f));
    }
}
