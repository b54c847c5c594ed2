#pragma once
// Savegame references between objects are saved as 32-bit identities. While a section is read, every
// object made again enters the pair (saved identity, new object) into the relocator of its kind; once
// every section is read, each stored reference is mapped through that relocator.
#include <cstdint>
#include <utility>
#include <vector>

constexpr const char* RELOCATOR_OLD_TAG = "relocator_old";
constexpr const char* RELOCATOR_NEW_TAG = "relocator_new";

class Relocator {
  public:
    Relocator() = default;
    ~Relocator() { free(); }
    Relocator(const Relocator&) = delete;
    Relocator& operator=(const Relocator&) = delete;

    // Room for count entries, all empty; what was there is freed. False (and no room) when count is
    // negative or the tables cannot be had.
    [[nodiscard]] bool init(int32_t count);
    void free();
    // Fills entry index; nothing for an index outside the table.
    void set(int32_t index, uint32_t oldId, void* object);
    // The object entered for a saved identity: null for 0, and null when no entry has it; the first
    // matching entry wins.
    void* map(uint32_t oldId) const;
    // For a 32-bit slot that holds either a reference or a plain value (a queued order's argument): 0
    // for 0; the key newKey gives the object of the first matching entry; the saved value itself,
    // kept as the plain value it was, when no entry has it.
    uint32_t mapOrKeep(uint32_t oldId, uint32_t (*newKey)(const void* object)) const;
    int32_t count() const { return count_; }

  private:
    // The entry of a saved identity, -1 for none. Looked up in a sorted copy of the identities, made on
    // the first look-up after the table changed, so that relocating every reference of a large load
    // does not cost references x entries comparisons.
    int32_t find(uint32_t oldId) const;

    int32_t count_ = 0;
    uint32_t* oldIds_ = nullptr;
    void** objects_ = nullptr;
    mutable std::vector<std::pair<uint32_t, int32_t>> sorted_; // (identity, entry), by both
    mutable bool sortedValid_ = false;
};
