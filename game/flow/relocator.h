#pragma once
// Savegame references between objects are saved as 32-bit identities. While a section is read, every
// object made again enters the pair (saved identity, new object) into the relocator of its kind; once
// every section is read, each stored reference is mapped through that relocator.
#include <cstdint>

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
    int32_t count() const { return count_; }

  private:
    int32_t count_ = 0;
    uint32_t* oldIds_ = nullptr;
    void** objects_ = nullptr;
};
