/*
 * Runs the start-up as coroutines: Start launches the consent check, and both of its branches lead
 * to InitAllManagers, which starts the services in turn and then loads the game.
 */
#include "game/flow/StartScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "game/data/SceneName.h"
#include "platform/ads/AdsManager.h"
#include "platform/services/AnalyticsManager.h"
#include "platform/services/ConsentDialog.h"
#include "platform/services/ConsentManager.h"

namespace {
void TraceStep(const char* step) { engine::Trace::Emit("start_step", {{"step", step}}); }
}  // namespace

void StartScene::Start() { StartCoroutine(CheckConsentManager()); }

engine::Routine StartScene::CheckConsentManager() {
    if (DorvPlatform::ConsentManager::ShouldShowConsentDialog()) {
        co_await engine::WaitForSeconds(0.5f);
        engine::GameObject* copy = engine::Instantiate(*consentDialogPrefab);
        auto* dialog = copy->GetComponent<DorvPlatform::ConsentDialog>();
        // This coroutine ends before the dialog closes, so the handler starts a new one; it
        // captures this, so the component must still exist then.
        dialog->onClose.AddListener([this] { StartCoroutine(InitAllManagers()); });
        co_return;  // nothing more until the user has chosen
    }
    co_await InitAllManagers();
}

// The waits add up: the load is requested about 0.2 + 1.0 + 0.5 = 1.7 s after this begins.
engine::Routine StartScene::InitAllManagers() {
    co_await engine::WaitForSeconds(0.2f);
    TraceStep("analytics");
    DorvPlatform::AnalyticsManager::Initialize();
    co_await engine::WaitForSeconds(1.0f);
    TraceStep("ads");
    DorvPlatform::AdsManager::Instance().Initialize();
    co_await engine::WaitForSeconds(0.5f);
    TraceStep("load_game");
    engine::SceneManager::LoadSceneAsync(SceneName::Game);
}
