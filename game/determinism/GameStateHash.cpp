#include "game/determinism/GameStateHash.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/StateHash.h"
#include "engine/physics/Rigidbody.h"
#include "game/data/GameData.h"
#include "game/data/PlaySession.h"
#include "game/flow/GameManager.h"
#include "game/level/Platform.h"
#include "game/level/Player.h"
#include "platform/ads/AdsManager.h"

namespace {
using DorvPlatform::AdsManager;
using engine::StateHash;

// Parts are looked up where they are: inactive ones too, since a body taken away at a level's
// end still holds the velocity a second chance gives back.
template <class T>
T* Find() {
    engine::Engine* current = engine::Engine::TryCurrent();
    return current ? current->FindObjectOfType<T>(true) : nullptr;
}

// The body: present, then its world position and its rigid body's velocity.
void FeedBody(StateHash& h) {
    Player* player = Find<Player>();
    h.Add(player != nullptr);
    if (!player) return;
    h.Add(player->transform().position());
    h.Add(player->rb != nullptr);
    if (player->rb) h.Add(player->rb->velocity());
}

// The tower: the level holder's turn, as the quaternion it is kept in.
void FeedTower(StateHash& h) {
    GameManager* manager = Find<GameManager>();
    bool present = manager && manager->levelHolder;
    h.Add(present);
    if (present) h.Add(manager->levelHolder->transform().localRotation);
}

// Every platform by its index: where it stands in the tower and what it carries.
void FeedPlatforms(StateHash& h) {
    engine::Engine* current = engine::Engine::TryCurrent();
    std::vector<Platform*> platforms;
    if (current) platforms = current->FindObjectsOfType<Platform>(true);
    std::sort(platforms.begin(), platforms.end(),
              [](const Platform* a, const Platform* b) { return a->platformIndex < b->platformIndex; });
    h.Add(static_cast<int32_t>(platforms.size()));
    for (const Platform* platform : platforms) {
        h.Add(static_cast<int32_t>(platform->platformIndex));
        h.Add(platform->transform().localPosition);
        h.Add(platform->transform().localRotation);
        h.Add(platform->HasDiamond());
        h.Add(platform->hasBouncePad);
    }
}

// The saved record's diamonds and levels completed.
void FeedDiamonds(StateHash& h) {
    h.Add(static_cast<int32_t>(GameData::GetCoins()));
    h.Add(static_cast<int32_t>(GameData::GetLevel()));
}

// The interstitial pacing: its settings, the ads manager's clock, the stored total and the
// run's counts of completed and failed levels that the decision reads.
void FeedPacing(StateHash& h) {
    h.Add(AdsManager::adsMinimalTimeInterval);
    h.Add(static_cast<int32_t>(AdsManager::adsMinimalLevelsCompleted));
    h.Add(AdsManager::adsTimeInterval_1);
    h.Add(AdsManager::adsTimeInterval_2);
    h.Add(static_cast<int32_t>(AdsManager::adsNextLevelInterval_1));
    h.Add(static_cast<int32_t>(AdsManager::adsNextLevelInterval_2));
    h.Add(static_cast<int32_t>(AdsManager::adsCountChangeInterval_1_2));
    AdsManager* ads = Find<AdsManager>();
    h.Add(ads != nullptr);
    if (ads) {
        h.Add(ads->isInitialized());
        h.Add(static_cast<int32_t>(ads->nextAdLevel));
        h.Add(ads->nextAdTime);
        h.Add(ads->lastAdTime);
        h.Add(static_cast<int32_t>(ads->interestrialAdsCount));
    }
    h.Add(static_cast<int32_t>(AdsManager::GetAdsCountTotal()));
    h.Add(static_cast<int32_t>(PlaySession::GetLevelsCompletedSessionCount()));
    h.Add(static_cast<int32_t>(PlaySession::GetLevelsFailedSessionCount()));
}
}  // namespace

void RegisterGameStateHash() {
    engine::StateHashTrace::AddGroup("body", FeedBody);
    engine::StateHashTrace::AddGroup("tower", FeedTower);
    engine::StateHashTrace::AddGroup("platforms", FeedPlatforms);
    engine::StateHashTrace::AddGroup("diamonds", FeedDiamonds);
    engine::StateHashTrace::AddGroup("pacing", FeedPacing);
}
