#pragma once
// Script commands of the saved game, for headless tests:
//   {"set_record": {"coins": C, "level": L, "selectedHat": "h", "unlockedHats": [...],
//                   "rateUsLastLevel": N, "rateUsRated": B}}
// writes the members given (any subset) into the in-memory record and saves it.

void RegisterRecordCommands();
