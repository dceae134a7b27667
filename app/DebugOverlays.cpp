/*
 * Builds a single GameObject carrying the three overlay components, then passes it to
 * DontDestroyOnLoad so that loading another scene does not remove it; each call creates another
 * one.
 */
#include "app/DebugOverlays.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "platform/services/FPSCounter.h"
#include "platform/services/LogToScreen.h"

void AddDebugOverlays() {
    engine::GameObject* overlays = engine::GameObject::Create("DebugOverlays");
    overlays->AddComponent<DorvPlatform::Utils::LogToScreen>();
    overlays->AddComponent<DorvPlatform::Utils::FPSCounter>();
    overlays->AddComponent<DorvPlatform::Utils::SetFps>();
    engine::DontDestroyOnLoad(overlays);
}
