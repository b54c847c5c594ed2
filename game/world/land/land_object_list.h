#pragma once
// The land object list: one fixed pool from which every land object on the map (trees, craters,
// fences, houses, ...) takes an entry. Each map cell keeps its objects in a singly linked list whose
// head is in the grid's cellLand layer; free entries are chained through the same link.
#include <cstdint>

// One land object: an entry of the pool, in its cell's list while in use.
struct LandObject {
    LandObject* next; // the next object of the same cell, or of the free list
    uint32_t data;    // the land type's value: sub-type and state bits, or a house or bridge number
    uint8_t type;     // land type index 0..11; LAND_OBJECT_FREE for a free entry
    uint8_t offsetX;  // position inside the cell, 0..31 pixels
    uint8_t offsetY;
    uint8_t sides; // mask of sides 0..3, meaning defined by the land type (mostly: sides that saw it)
};

constexpr uint8_t LAND_OBJECT_FREE = 255;
// The map loader sizes the pool for the map's records plus this many objects made during play...
constexpr uint32_t MAP_OBJECT_SPARE = 16384;
// ...but never larger than this.
constexpr uint32_t MAP_OBJECT_MAX = 260000;

// The pool size for a map whose map_objects file holds recordCount records.
constexpr uint32_t mapObjectCapacityFor(uint32_t recordCount) {
    return recordCount >= MAP_OBJECT_MAX - MAP_OBJECT_SPARE ? MAP_OBJECT_MAX : recordCount + MAP_OBJECT_SPARE;
}

class MapObjectList {
  public:
    // Releases a previous pool and allocates capacity entries (tag "mapobjects"), all free and chained
    // in order. False, after an error box, when the memory cannot be had; the list is then empty and
    // every placement is refused.
    [[nodiscard]] bool init(uint32_t capacity);
    // Releases the pool and empties the list (session end); the cells' heads are the grid's to clear.
    void free();

    uint32_t capacity() const { return capacity_; }
    const LandObject* entries() const { return entries_; }
    // The first free entry, or null when the pool is exhausted or not allocated.
    LandObject* freeHead() const { return freeHead_; }

  private:
    uint32_t capacity_ = 0;
    LandObject* entries_ = nullptr;
    LandObject* freeHead_ = nullptr;
};
