/*
 * The pause source registered here holds the game while time is left on the count, and Update,
 * which still runs during that pause, takes unscaled time off until the source lets go.
 */
#include "game/flow/ResumeBeat.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Pause.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "game/flow/GameManager.h"
#include "platform/ads/AdsManager.h"

void ResumeBeat::Awake() {
    // Also in the frame after a full-screen ad closed, before Update starts the count: the game
    // does not run a frame between the two.
    pauseSource = engine::Pause::AddSource("resume_beat", [this] { return left > 0.0f || AdJustClosed(); });
    sign->SetActive(false);
}

void ResumeBeat::OnDestroy() { engine::Pause::RemoveSource(pauseSource); }

bool ResumeBeat::AdJustClosed() const {
    return adWasShowing && !DorvPlatform::AdsManager::IsShowingFullScreenAd() && manager->player->activeSelf() &&
           !manager->isGameOver();
}

void ResumeBeat::Update() {
    if (AdJustClosed()) Begin();
    // Stored after the test above, which needs the last frame's value; stored first, a closing ad
    // would never be noticed.
    adWasShowing = DorvPlatform::AdsManager::IsShowingFullScreenAd();
    if (left <= 0.0f) return;
    left -= engine::Time::unscaledDeltaTime;
    if (left <= 0.0f) {
        left = 0.0f;
        sign->SetActive(false);
        return;
    }
    Show();
}

void ResumeBeat::Begin() {
    left = kSeconds;
    sign->SetActive(true);
    Show();
}

void ResumeBeat::Show() {
    // Each number lasts 0.3 s: 0.9 left shows 3, 0.5 shows 2. The small subtraction keeps a
    // rounding error from starting at 4.
    int number = static_cast<int>(std::ceil(left / (kSeconds / kCount) - 1e-4f));
    std::string text = std::to_string(number < 1 ? 1 : number);
    if (count->text() != text) count->SetText(text);
}
