#include "game/flow/GameManager.h"
