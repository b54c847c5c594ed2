#pragma once
// Internal to the land object list: what the list asks of the rest of the game when it removes and
// reclaims objects. The list normally asks the land types and the battlefield view; tests that need
// kinds of objects or a view that are not built yet stand in for them here.
#include "game/world/land/land_object_list.h"

#include <cstdint>

struct LandObjectServices {
    // 0..255: the object's reclaim priority (lowest freed first; 255 never).
    int32_t (*reclaimPriority)(int32_t x, int32_t y, const LandObject& object);
    // The object is being removed from cell (x, y).
    void (*onRemove)(int32_t x, int32_t y, LandObject& object);
    // Removes the owner's sprites from the sprite lists of the mask.
    void (*removeSprites)(uint32_t ownerKey, uint32_t listMask);
};

// The services of the product: the object's land type and the view's sprite lists.
extern const LandObjectServices LAND_OBJECT_SERVICES;

// Makes the list ask these services instead of the land types and the view; null restores them.
void setLandObjectServices(MapObjectList& list, const LandObjectServices* services);
