#pragma once
// A place that stores one record of type T and gives it back.
#include <memory>
#include <type_traits>

#include "platform/data/IDataStore.h"

namespace DorvPlatform::Data {

template <typename T>
class IDataSaver {
public:
    virtual ~IDataSaver() = default;

    // Stores the record, replacing what was stored. Takes the record by reference because its
    // conversion hook refreshes the record's saved copy of its data first.
    virtual void Save(T& data) = 0;

    // False, with `data` reset, when nothing is stored; true, with `data` a new record read from the
    // store, otherwise. Errors of reading or parsing are raised, and `data` is then left as it was.
    virtual bool Load(std::unique_ptr<T>& data) = 0;

    // Removes what is stored.
    virtual void Delete() = 0;

protected:
    IDataSaver() { static_assert(std::is_base_of_v<IDataStore, T>, "a saved record implements IDataStore"); }
};

}  // namespace DorvPlatform::Data
