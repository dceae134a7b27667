/*
 * Resets the record, the session and both bots in turn; neither bot injects a pointer release for
 * a drag in progress.
 */
#include "game/GameReset.h"

#include "game/bot/AutoplayBot.h"
#include "game/bot/HumanBot.h"
#include "game/data/GameData.h"
#include "game/flow/GameManager.h"

void ResetGameForTests() {
    GameData::ResetForTests();
    GameManager::ResetSessionForTests();
    AutoplayBot::ResetForTests();
    HumanBot::ResetForTests();
}
