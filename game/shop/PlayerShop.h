#pragma once
// The hat shop: one mannequin per hat of the catalogue in a row along x, a camera holder that
// glides to the mannequin in view, swipes and the left and right controls to move along the row,
// buying the hat in view, selecting it (back to the Game scene), and rewarded diamonds.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Pending.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class Template;
class Text;
}  // namespace engine

class DiamondTally;
class RefusalShake;

class PlayerShop : public engine::Component {
public:
    // Scene settings.
    engine::GameObject* rewarededAdCoinsButton = nullptr;
    const engine::Template* playerPrefab = nullptr;  // the body template with its PlayerOutFit
    engine::Text* nameLabel = nullptr;               // never written here
    float dist = 3.0f;             // between neighbouring mannequins along x
    float maxDragTime = 0.5f;      // longest swipe that counts, seconds
    float dragDistance = 100.0f;   // horizontal pixels a swipe must exceed
    engine::GameObject* cameraHolder = nullptr;
    float transitionSpeed = 10.0f;  // units per second
    engine::Text* diamonds = nullptr;
    engine::GameObject* rightButton = nullptr;
    engine::GameObject* leftButton = nullptr;
    engine::GameObject* unlockButton = nullptr;
    engine::Text* priceLabel = nullptr;
    // Presentation: the counter's roll and reward sound, the price's shake and refusal sound.
    DiamondTally* tally = nullptr;
    RefusalShake* priceShake = nullptr;

private:
    float startPos = 0.0f;
    float startTime = 0.0f;
    bool canSwitch = false;
    int current = 0;
    glm::vec3 camTarget{0.0f};
    int mannequinCount = 0;
    std::vector<const engine::Template*> playerHats;
    engine::Pending purchase;  // the save of the last purchase: the shop is left only once it is on the disk
    int coinsChangedId = 0;    // the listener of the record's diamonds

public:
    // Warns when no body template is set or its catalogue holds no hat; listens to the record's
    // diamonds.
    void Awake() override;
    void OnDestroy() override;
    // Decides the rewarded control once, lines up the mannequins, opens on the selected hat.
    void Start() override;
    // The camera holder's move, then the back key and swipe recognition.
    void Update() override;

    // left = true: the next hat; false: the previous one. Nothing past either end.
    void ChangeCharacter(bool left);
    // Buys the hat in view; on success the buy control goes and the diamonds roll to the new
    // count; refused (too few diamonds), the price shakes.
    void Unlock();
    // The hat in view becomes the selected one (in memory) and the Game scene loads.
    void Select();
    // The back control and the back key: the Game scene loads, the hat worn unchanged.
    void Back();
    void ShowRewardedAdForCoins();
    // The label shows the record's diamonds, rolling up from the count shown before.
    void ShowDiamondsRolledFrom(int before);

    int GetCurrent() const { return current; }
    // A purchase's save is not on the disk yet (the shop shows the purchase once it is).
    bool IsPurchaseOnItsWay() const { return !purchase.landed(); }
    const std::vector<const engine::Template*>& GetPlayerHats() const { return playerHats; }

private:
    void UpdateCamera();
    void UpdateDiamondsLabel();
    // The purchase shows once its save is on the disk.
    engine::Routine ShowPurchase(int before);
    // Loads the Game scene once the last purchase is on the disk.
    engine::Routine LoadGameAfterPurchase();
};
