#pragma once
// What every saved record implements: hooks around its save and its load.

namespace DorvPlatform::Data {

class IDataStore {
public:
    virtual ~IDataStore() = default;

    // Hooks for the moment before a save and after a load. The savers themselves never call them.
    virtual void PreSave() = 0;
    virtual void PostLoad() = 0;
};

}  // namespace DorvPlatform::Data
