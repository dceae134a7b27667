#pragma once
// The saved game record: diamonds, levels completed, hats bought and worn, rate-us state.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/data/OrderedStringDictionary.h"

class GameDataStore final {
public:
    // A fresh record: nothing owned, nothing completed, no hat worn.
    GameDataStore() = default;

    int coins = 0;
    int level = 0;  // levels completed so far

private:
    // The bought hats as the save text lists them: a copy of unlockedHatsDict, refreshed around
    // every conversion to and from text.
    std::vector<std::string> unlockedHats;

public:
    // The bought hats during play, each identifier as key and value; the only authority on them.
    OrderedStringDictionary unlockedHatsDict;
    std::string selectedHat;  // empty: no hat worn
    int rateUsLastLevel = 0;
    bool rateUsRated = false;

    // Conversion hooks: just before the record becomes text, just after it was filled from text.
    void OnSerializing();
    void OnDeserialized();

    // The save text's members, in this order: coins, level, unlockedHats, selectedHat,
    // rateUsLastLevel, rateUsRated. Reading is strict: a text that lacks a member, has an unknown
    // one or one of the wrong type raises an error (it is damaged); a null or empty selectedHat
    // reads as no hat. Members may come in any order.
    friend void to_json(nlohmann::ordered_json& json, const GameDataStore& store);
    friend void from_json(const nlohmann::ordered_json& json, GameDataStore& store);
    // Reads just the members present, with the same checks of names and types (set_record).
    friend void ReadRecordMembers(const nlohmann::ordered_json& json, GameDataStore& store);
};
