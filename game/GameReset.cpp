#include "game/GameReset.h"

#include "game/bot/AutoplayBot.h"
#include "game/bot/HumanBot.h"
#include "game/data/GameData.h"
#include "game/data/PlaySession.h"

void ResetGameForTests() {
    GameData::ResetForTests();
    PlaySession::ResetForTests();
    AutoplayBot::ResetForTests();
    HumanBot::ResetForTests();
}
