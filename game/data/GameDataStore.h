#pragma once
// The saved game record: diamonds, levels completed, hats bought and worn, rate-us state.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/data/IDataStore.h"
#include "game/data/OrderedStringDictionary.h"

class GameDataStore final : public DorvPlatform::Data::IDataStore {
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

    void PreSave() override;
    void PostLoad() override;

    // Conversion hooks: just before the record becomes text, just after it was filled from text.
    void OnSerializing();
    void OnDeserialized();

    // The save text's members, in this order: coins, level, unlockedHats, selectedHat,
    // rateUsLastLevel, rateUsRated. Reading assigns only the members present (so a fresh record
    // keeps its fresh values for the missing ones), ignores unknown members, reads a null or empty
    // selectedHat as no hat, and raises an error for a member of the wrong type.
    friend void to_json(nlohmann::ordered_json& json, const GameDataStore& store);
    friend void from_json(const nlohmann::ordered_json& json, GameDataStore& store);
};
