#pragma once
// The land object list: one fixed pool from which every land object on the map (trees, craters,
// fences, houses, ...) takes an entry. Each map cell keeps its objects in a singly linked list whose
// head is in the grid's cellLand layer; free entries are chained through the same link. The pool never
// grows after the map is loaded: when it runs out, one reclaim pass frees a batch of the least valuable
// objects (about RECLAIM_BATCH of them), choosing among equals with syncRandom so that every peer
// frees the same ones.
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
// How many objects a reclaim pass aims to free.
constexpr uint32_t RECLAIM_BATCH = 1024;
// Reclaim priorities from this one up are never reclaimed.
constexpr int32_t RECLAIM_PRIORITIES = 32;
// The sprite list owner keys of land objects: this tag with the entry's index in the pool.
constexpr uint32_t LAND_OBJECT_KEY_TAG = 0x4C000000u;

struct LandObjectServices; // land_object_list_local.h
class SaveIn;
class SaveOut;

// A land object in a savegame is named by a key: this base plus its entry's index times the saved
// entry's size; 0 names none. The base is no address, only a number that keeps every key non-zero.
constexpr uint32_t LAND_OBJECT_SAVE_BASE = 0x10000000u;
constexpr uint32_t LAND_OBJECT_SAVE_SIZE = 12; // next key, data, type, offset x, offset y, sides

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

    // A new object at map pixel (px, py), which must lie inside the map, at the head of its cell's
    // list. When the pool is exhausted one reclaim pass runs first; null when it freed nothing.
    LandObject* add(int32_t px, int32_t py, uint8_t type, uint32_t data, uint8_t sides);
    // Takes the object off the map: its sprites leave the view when the local side has it on screen,
    // its land type sees it go, and its entry becomes free. Nothing when the object is not in the list
    // of cell (x, y) (a free entry, or another cell's).
    void remove(int32_t x, int32_t y, LandObject& object);
    // Frees about RECLAIM_BATCH objects of the lowest reclaim priorities of the map (those of the last
    // priority taken one in four, by syncRandom); nothing when no object has a priority below
    // RECLAIM_PRIORITIES.
    void reclaim();
    // The owner key of the object's sprites in the view's sprite lists; the object must be an entry of
    // this pool.
    uint32_t ownerKey(const LandObject& object) const;

    // The savegame key of an entry of this pool; 0 for null.
    uint32_t saveKey(const LandObject* object) const;
    // The pool in a savegame: u32 capacity, u32 key base, every entry (its next link as a key, data,
    // type, offsets, sides), u32 key of the first free entry.
    void save(SaveOut& out) const;
    // Replaces the pool by one read from a savegame, with every link between entries; the cells'
    // heads are the caller's to set. The load is refused for a capacity above MAP_OBJECT_MAX, a
    // land type that is none of the system's, or a link that savedObject refuses; the pool is then
    // empty.
    [[nodiscard]] bool load(SaveIn& in);
    // The entry that a key of the savegame last loaded names, into object (null for 0). False, the
    // load refused, for a key outside the pool or between two entries.
    [[nodiscard]] bool savedObject(SaveIn& in, uint32_t key, LandObject*& object) const;
    // After a load, with the map cells' heads set: every list reaches each entry once at most, the
    // cells' lists only objects in use and the free list only free entries; otherwise the load is
    // refused (a walk over a list with a loop would never end).
    [[nodiscard]] bool checkSavedLinks(SaveIn& in) const;

  private:
    friend void setLandObjectServices(MapObjectList& list, const LandObjectServices* services);
    const LandObjectServices& services() const;

    uint32_t capacity_ = 0;
    LandObject* entries_ = nullptr;
    LandObject* freeHead_ = nullptr;
    const LandObjectServices* services_ = nullptr; // null: the land types and the view
    uint32_t savedBase_ = LAND_OBJECT_SAVE_BASE; // the key base of the savegame last loaded
};
