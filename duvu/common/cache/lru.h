// A bounded map that forgets its least recently used entry, and that can also be searched by value.
#pragma once

#include <list>
#include <optional>
#include <unordered_map>

namespace duvu::cache {

template <class Key, class Value>
class Lru {
 public:
  explicit Lru(size_t capacity) : capacity_(capacity) {}
  Lru(Lru&&) = default;
  Lru& operator=(Lru&&) = default;

  std::optional<Value> Get(const Key& key) {
    const auto found = by_key_.find(key);
    if (found == by_key_.end()) return std::nullopt;
    return Touch(found->second).value;
  }

  std::optional<Key> GetKeyFromValue(const Value& value) {
    const auto found = by_value_.find(value);
    if (found == by_value_.end()) return std::nullopt;
    return Touch(found->second).key;
  }

  // Does not count as a use.
  std::optional<Key> PeekKeyFromValue(const Value& value) const {
    const auto found = by_value_.find(value);
    if (found == by_value_.end()) return std::nullopt;
    return found->second->key;
  }

  void Put(const Key& key, const Value& value) {
    if (const auto found = by_key_.find(key); found != by_key_.end()) Erase(found->second);
    entries_.push_front({key, value});
    by_key_[key] = by_value_[value] = entries_.begin();
    if (entries_.size() > capacity_) Erase(std::prev(entries_.end()));
  }

 private:
  struct Entry {
    Key key;
    Value value;
  };
  using Position = typename std::list<Entry>::iterator;

  Entry& Touch(Position entry) {
    entries_.splice(entries_.begin(), entries_, entry);
    return *entry;
  }

  void Erase(Position entry) {
    // A later entry may have taken the value over.
    const auto indexed = by_value_.find(entry->value);
    if (indexed != by_value_.end() && indexed->second == entry) by_value_.erase(indexed);
    by_key_.erase(entry->key);
    entries_.erase(entry);
  }

  size_t capacity_;
  // The most recently used first.
  std::list<Entry> entries_;
  std::unordered_map<Key, Position> by_key_;
  std::unordered_map<Value, Position> by_value_;
};

}  // namespace duvu::cache
