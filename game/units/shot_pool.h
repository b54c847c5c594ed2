#pragma once
// The shot pool: one block of shot records, allocated once per session, through which three intrusive
// lists run: free records, shots waiting out their weapon's delay, and shots in flight. Taking,
// launching and freeing a shot never allocates. The shot descriptions move a shot from list to list
// through the once-per-tick `updateShots` (units.h).
//
// Trust: the pool's own operations keep every shot on exactly one list. A saved image is checked
// where it is read (every pointer, every description reference, the lists' shape) before it replaces
// anything.
#include "game/units/shot.h"

#include <cstdint>

class ByteReader;
class ByteWriter;
class Desc;

constexpr int32_t SHOT_POOL_SIZE = 4096;
// Tag of the shot block on the tagged heap.
constexpr char SHOT_POOL_TAG[] = "shots";
// Size of a shot's saved image: next u32, desc u32, shooterId u16, targetId u16, start x, y, z i16,
// target x, y, z i16, damage u16, step u16, totalSteps u16, direction u8, counter u8, owner u8.
constexpr uint32_t SHOT_IMAGE_SIZE = 33;
// The 32-bit address at which the writer places the block in its image; a record's next pointer is
// written as this base plus its index times SHOT_IMAGE_SIZE, and 0 is the null pointer.
constexpr uint32_t SHOT_IMAGE_BASE = 0x00010000;
// Size of the pool's saved image: the free head, the base the pointers were written against, the
// flying and the waiting heads (u32 each), then every record in index order.
constexpr uint32_t SHOT_POOL_IMAGE_SIZE = 16 + SHOT_POOL_SIZE * SHOT_IMAGE_SIZE;

// How a saved record names a description (shot or animation). A description pointer is no value that
// can stand in a 32-bit field of a saved image, so the owner of the image (the savegame) supplies the
// scheme: the reference written for a description and the description a reference stands for when it
// is read back. A reference of 0 and a null description stand for each other and never reach it.
class DescRefs {
  public:
    virtual ~DescRefs() = default;
    // The reference written for a description; never 0.
    virtual uint32_t refOf(const Desc& desc) const = 0;
    // The description that a saved reference (never 0) stands for; null when it is unknown.
    virtual const Desc* descOf(uint32_t ref) const = 0;
};

// The four operations of a shot's description that the tick calls. The default set calls the
// descriptions' own; a test may put its own set in place.
class ShotSteps {
  public:
    virtual ~ShotSteps() = default;
    virtual int32_t delayStep(Shot& shot) = 0; // non-zero while the shot still waits
    virtual int32_t endDelay(Shot& shot) = 0;  // non-zero when the shot was launched
    virtual int32_t flyStep(Shot& shot) = 0;   // non-zero while the shot still flies
    virtual void impact(Shot& shot) = 0;
};
// Null puts the descriptions' operations back.
void setShotSteps(ShotSteps* steps);

// The record at the free head, reset and put at the head of the waiting list with its description
// and its delay in `counter`; null when every record is taken (the shot is not fired). The pool part
// of a shot description's create operation.
Shot* takeShot(const Desc* desc, uint8_t delay);

// The heads of the lists, null when a list is empty (and before the pool exists); for walks that read
// the shots (drawing, digests, tests).
const Shot* waitingShots();
const Shot* flyingShots();
const Shot* freeShots();
// A record's index in the pool; the pointer must be one of the pool's records.
int32_t shotIndex(const Shot& shot);

// The whole pool as a saved image of SHOT_POOL_IMAGE_SIZE bytes. Only when the pool exists.
void writeShotPool(ByteWriter& writer, const DescRefs& refs);
// Replaces the pool's records and lists by a saved image, rebuilding its pointers against the block
// in memory; false (and the pool unchanged) when the pool does not exist, the image is short, a
// pointer is not one of the image's records, a description reference is unknown, or the lists do not
// put every record on exactly one of them.
[[nodiscard]] bool readShotPool(ByteReader& reader, const DescRefs& refs);
