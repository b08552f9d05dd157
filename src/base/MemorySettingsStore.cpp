/*
 * Keeps settings in memory as a map from (key, name) to a variant value, plus the set of keys ever
 * written. The typed getters and setters all go through the template Get and Set: Set records the
 * key and replaces any earlier value, and Get succeeds only when a value exists and holds the
 * asked type. KeyExists looks for the key or any key under it, with backslash separating levels.
 */
#include "base/MemorySettingsStore.h"

namespace orvane {

namespace {

// "\\A\\B" lies under "\\A" (and under itself), but "\\AB" does not.
bool LiesUnder(const std::string& key, const std::string& parent) {
    // The prefix must match and then either end the key or be followed by a backslash, which keeps
    // "\\AB" from counting as under "\\A".
    return key.compare(0, parent.size(), parent) == 0 &&
           (key.size() == parent.size() || key[parent.size()] == '\\');
}

} // namespace

template <typename T>
bool MemorySettingsStore::Get(const std::string& key, const std::string& name, T& value) const {
    const auto it = values_.find({key, name});
    if (it == values_.end())
        return false;
    // A value stored as another type reads as missing: a number under a name makes GetString
    // return false, and the output is left unchanged.
    const T* stored = std::get_if<T>(&it->second);
    if (stored == nullptr)
        return false;
    value = *stored;
    return true;
}

void MemorySettingsStore::Set(const std::string& key, const std::string& name, Value value) {
    // The key is recorded even when the same name is written again, so KeyExists finds keys that
    // hold values.
    keys_.insert(key);
    values_[{key, name}] = std::move(value);
}

bool MemorySettingsStore::GetString(const std::string& key, const std::string& name,
                                    std::string& value) const {
    return Get(key, name, value);
}

bool MemorySettingsStore::SetString(const std::string& key, const std::string& name,
                                    const std::string& value) {
    Set(key, name, value);
    return true;
}

bool MemorySettingsStore::KeyExists(const std::string& key) const {
    // Each stored key is checked, so a key counts as existing when a value was set under it or
    // under any deeper key.
    for (const std::string& k : keys_)
        if (LiesUnder(k, key))
            return true;
    return false;
}

bool MemorySettingsStore::GetNumber(const std::string& key, const std::string& name,
                                    std::uint32_t& value) const {
    return Get(key, name, value);
}

bool MemorySettingsStore::SetNumber(const std::string& key, const std::string& name, std::uint32_t value) {
    Set(key, name, value);
    return true;
}

bool MemorySettingsStore::GetBytes(const std::string& key, const std::string& name,
                                   std::vector<std::uint8_t>& value) const {
    return Get(key, name, value);
}

bool MemorySettingsStore::SetBytes(const std::string& key, const std::string& name,
                                   std::span<const std::uint8_t> value) {
    // The span is copied into a vector, so the stored bytes do not depend on the caller's buffer
    // after the call.
    Set(key, name, std::vector<std::uint8_t>(value.begin(), value.end()));
    return true;
}

} // namespace orvane
