#include "game/level/FailureFeedback.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "game/level/Attempt.h"
#include "game/level/CameraController.h"

void FailureFeedback::Update() {
    if (body->activeSelf()) {
        lastBodyPosition = body->transform().position();
        return;
    }
    // The body is put away at once on a fall, and 1.5 s after it rose above the finish line.
    bool fell = attempt->gameOver && lastBodyPosition.y <= finishLine->transform().position().y;
    if (fell && !broke) Break();
    if (broke && !cardShown && tapToRestart->activeInHierarchy()) ShowCard();
}

void FailureFeedback::Break() {
    broke = true;
    effect->transform().SetPosition(lastBodyPosition);
    shellBurst->Play();
    puff->Play();
    crackSound->Play();
    if (cameraController) StartCoroutine(cameraController->Shake(shakeSeconds, shakeAmount));
}

const char* FailureFeedback::Verdict(int percent) {
    if (percent < 15) return "TRY AGAIN!";
    if (percent < 50) return "NICE TRY!";
    if (percent < 80) return "HALFWAY THERE!";
    return "SO CLOSE!";
}

// The card: how far the climb got (the progress bar's share and the platforms), over the prompt.
void FailureFeedback::ShowCard() {
    cardShown = true;
    int climbed = attempt->lastPlatformIndex;
    int total = attempt->totalHeight;
    int percent = total > 0 ? static_cast<int>(std::lround(100.0 * climbed / total)) : 0;
    if (titleText) titleText->SetText(Verdict(percent));
    percentText->SetText(std::to_string(percent) + "%");
    platformsText->SetText(std::to_string(climbed) + " OF " + std::to_string(total) + " PLATFORMS");
    // A fall before the first landing above height 1 leaves the title and the menu up: they go.
    if (title->activeSelf()) {
        if (auto* animator = title->GetComponent<engine::Animator>()) animator->SetTrigger("Hide");
    }
    startButtons->SetActive(false);
    privacyButton->SetActive(false);
}
