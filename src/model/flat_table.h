#pragma once

// Hash tables for the millions of lookups of an auto-pair run or a huge pairing list:
// open addressing with linear probing, no allocation per entry.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentrano {

// 64-bit keys -> 32-bit values. Keys may repeat; the caller's `same` tells the entries of
// one key apart (a key that is a hash of something longer).
class FlatTable {
 public:
  using Value = std::uint32_t;
  static constexpr Value kEmpty = ~Value{0};

  void Clear() {
    slots_.assign(16, Slot{});
    size_ = 0;
  }

  // The value stored under `key` for which same(value) holds, or kEmpty.
  template <typename Same>
  Value Find(std::uint64_t key, Same&& same) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Mix(key) & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.value == kEmpty) return kEmpty;
      if (slot.key == key && same(slot.value)) return slot.value;
    }
  }

  // Stores `value` (not kEmpty) under `key`; the caller has made sure it is not there.
  void Insert(std::uint64_t key, Value value) {
    if ((size_ + 1) * 4 > slots_.size() * 3) Grow();
    Place(key, value);
    ++size_;
  }

  // Room for `count` entries without growing.
  void Reserve(std::size_t count) {
    std::size_t slots = slots_.size();
    while (count * 4 > slots * 3) slots *= 2;
    if (slots > slots_.size()) Rehash(slots);
  }

  std::size_t Size() const { return size_; }

  // The hash that places a key (FlatIdSet places its ids by it too).
  static std::size_t Mix(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xFF51AFD7ED558CCDull;
    k ^= k >> 33;
    k *= 0xC4CEB9FE1A85EC53ull;
    k ^= k >> 33;
    return static_cast<std::size_t>(k);
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    Value value = kEmpty;
  };

  void Place(std::uint64_t key, Value value) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Mix(key) & mask;
    while (slots_[i].value != kEmpty) i = (i + 1) & mask;
    slots_[i] = Slot{key, value};
  }

  void Grow() { Rehash(slots_.size() * 2); }
  void Rehash(std::size_t slots) {
    std::vector<Slot> old(slots);
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.value != kEmpty) Place(slot.key, slot.value);
  }

  std::vector<Slot> slots_ = std::vector<Slot>(16);
  std::size_t size_ = 0;
};

inline std::uint64_t HashBytes(std::string_view s) {
  std::uint64_t h = 0x243F6A8885A308D3ull ^ s.size();
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t chunk;
    std::memcpy(&chunk, s.data() + i, 8);
    h = (h ^ chunk) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  for (; i < s.size(); ++i) {
    h = (h ^ static_cast<unsigned char>(s[i])) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  return h;
}

// A set of texts, kept back to back in one buffer.
class FlatTextSet {
 public:
  // Adds `text`; false when it was there already.
  bool Insert(std::string_view text) {
    const std::uint64_t h = HashBytes(text);
    if (table_.Find(h, [&](FlatTable::Value i) { return View(i) == text; }) != FlatTable::kEmpty)
      return false;
    table_.Insert(h, static_cast<FlatTable::Value>(spans_.size()));
    spans_.emplace_back(texts_.size(), text.size());
    texts_.append(text);
    return true;
  }

 private:
  std::string_view View(FlatTable::Value i) const {
    return std::string_view(texts_).substr(spans_[i].first, spans_[i].second);
  }

  FlatTable table_;
  std::string texts_;
  std::vector<std::pair<std::size_t, std::size_t>> spans_;  // offset, length
};

// A set of 64-bit integers, 8 bytes a slot: the import's set of the identifiers met holds
// every channel of the list while the list is in memory too.
class FlatIdSet {
 public:
  // Adds `id`; false when it was there already.
  bool Insert(std::int64_t id) {
    // 0 marks a free slot: the id 0 is kept aside.
    if (id == 0) return !std::exchange(zero_, true);
    std::size_t i = Find(id);
    if (slots_[i] == id) return false;
    if ((size_ + 1) * 4 > slots_.size() * 3) {
      Rehash(slots_.size() * 2);
      i = Find(id);
    }
    slots_[i] = id;
    ++size_;
    return true;
  }
  // Room for `count` ids without growing.
  void Reserve(std::size_t count) {
    std::size_t slots = slots_.size();
    while (count * 4 > slots * 3) slots *= 2;
    if (slots > slots_.size()) Rehash(slots);
  }
  bool Contains(std::int64_t id) const { return id == 0 ? zero_ : slots_[Find(id)] == id; }

 private:
  // The slot of `id`, or the free slot where it would go.
  std::size_t Find(std::int64_t id) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = FlatTable::Mix(static_cast<std::uint64_t>(id)) & mask;
    while (slots_[i] != 0 && slots_[i] != id) i = (i + 1) & mask;
    return i;
  }
  void Rehash(std::size_t slots) {
    std::vector<std::int64_t> old(slots, 0);
    old.swap(slots_);
    for (const std::int64_t id : old)
      if (id != 0) slots_[Find(id)] = id;
  }

  std::vector<std::int64_t> slots_ = std::vector<std::int64_t>(16, 0);
  std::size_t size_ = 0;
  bool zero_ = false;
};

}  // namespace zentrano
