#pragma once
// A dictionary of strings that lists its entries in the order they were added (the saved hat list
// keeps the order of purchase). Meant for the handful of entries a record holds.
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class OrderedStringDictionary {
public:
    using Entry = std::pair<std::string, std::string>;

    bool ContainsKey(const std::string& key) const { return Find(key) != m_entries.end(); }

    // Adds the entry unless the key is already there; true when it was added.
    bool Add(const std::string& key, const std::string& value) {
        if (ContainsKey(key)) return false;
        m_entries.emplace_back(key, value);
        return true;
    }

    void Clear() { m_entries.clear(); }
    std::size_t Count() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }

    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    std::vector<Entry>::const_iterator Find(const std::string& key) const {
        return std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) { return entry.first == key; });
    }

    std::vector<Entry> m_entries;
};
