/*
 * Delegates each reset to the class that holds the state.
 */
#include "game/GameReset.h"

#include "game/data/GameData.h"
#include "game/data/PlaySession.h"

void ResetGameForTests() {
    GameData::ResetForTests();
    PlaySession::ResetForTests();
}
