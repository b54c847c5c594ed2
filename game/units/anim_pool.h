#pragma once
// The animation instance pool: the effects lying on the map (explosions, traces, markers) are fixed
// records of one block allocated once per session, addressed by 16-bit indices. Every map cell holds
// the head of its chain in the map grid's `cellAnimats` layer; the free records form one more chain.
// An instance is over when it has lived as long as its file plays; a sweep of eight map rows per tick
// takes over instances out, so the work per tick is bounded by the rows, not by the instances.
//
// Trust: the pool's own operations keep every record on exactly one chain. A saved image is checked
// where it is read, together with the map's chain heads.
#include "game/units/shot_pool.h"

#include <cstdint>

class ByteReader;
class ByteWriter;
class Desc;

constexpr int32_t ANIMAT_POOL_SIZE = 8192;
// End of a chain and the empty free chain; never a record's index.
constexpr uint16_t ANIMAT_NONE = 65535;
// Tag of the instance block on the tagged heap.
constexpr char ANIMAT_POOL_TAG[] = "animats";
// Rows of the map swept per tick.
constexpr int32_t ANIMAT_SWEEP_ROWS = 8;
// Size of an instance's saved image: desc u32, next u16, screenX, screenY, depth u16, file u8,
// variant u8, layers u8, startTick u16.
constexpr uint32_t ANIMAT_IMAGE_SIZE = 17;
// Size of the pool's saved image: the free head (u32), then every record in index order.
constexpr uint32_t ANIMAT_POOL_IMAGE_SIZE = 4 + ANIMAT_POOL_SIZE * ANIMAT_IMAGE_SIZE;

// One effect on the map; its description places and draws it.
struct AnimatInstance {
    const Desc* desc = nullptr;  // of the "animat" kind
    uint16_t next = ANIMAT_NONE; // next record of the cell's chain or of the free chain
    uint16_t screenX = 0, screenY = 0, depth = 0;
    uint8_t file = 0; // index of the description's file; its length limits the life
    uint8_t variant = 0;
    uint8_t layers = 0;
    uint16_t startTick = 0; // low 16 bits of the instance's clock when it was placed
};

// What the pool asks of an instance's description. The default set asks the descriptions; a test
// may put its own set in place.
class AnimatTiming {
  public:
    virtual ~AnimatTiming() = default;
    // The low 16 bits of the clock the description's instances run on.
    virtual uint16_t clockNow(const Desc* animat) = 0;
    // Length in ticks of the description's file.
    virtual int32_t fileTicks(const Desc* animat, int32_t file) = 0;
    // Whether passing units remove its instances.
    virtual bool trampled(const Desc* animat) = 0;
    // Whether its instances run on the frame counter rather than the game tick.
    virtual bool runsOnFrames(const Desc* animat) = 0;
};
// Null puts the descriptions' answers back.
void setAnimatTiming(AnimatTiming* timing);

// Allocates and chains the block and puts the sweep at row 0; false without memory (initShotPools
// calls it). The map's chain heads are emptied with the map's layers.
[[nodiscard]] bool initAnimatPool();
void freeAnimatPool();

// The free head put at the head of cell (x, y)'s chain, description set and the rest zeroed; null
// outside the map or when every record is taken (nothing is placed). The pool part of placing an
// instance of an animation description.
AnimatInstance* takeAnimat(int32_t x, int32_t y, const Desc* desc);
// The record of an index (0..ANIMAT_POOL_SIZE - 1); null for ANIMAT_NONE or before the pool exists.
AnimatInstance* animatAt(uint16_t index);
// The free head; ANIMAT_NONE when every record is taken.
uint16_t freeAnimatHead();
// The row swept last.
int32_t animatSweepRow();

// Takes the instance of an index out of cell (x, y)'s chain and frees it; nothing when the cell's
// chain does not hold it.
void releaseAnimat(int32_t x, int32_t y, uint16_t index);

// Sweeps the next eight rows (wrapping at the map height), returning every instance that has lived
// its file's length to the free chain.
void expireAnimatInstances();

// The whole pool as a saved image of ANIMAT_POOL_IMAGE_SIZE bytes. Only when the pool exists.
void writeAnimatPool(ByteWriter& writer, const DescRefs& refs);
// Replaces the records and the free head by a saved image; false (and the pool unchanged) when the
// pool does not exist, the image is short, an index lies outside the pool, a description reference
// is unknown, or the free chain and the chains of the map's cells (already in the map grid) do not
// hold every record exactly once.
[[nodiscard]] bool readAnimatPool(ByteReader& reader, const DescRefs& refs);
// After a load: the frame counter that some instances run on starts again at 0 in the loading
// session, so each of those instances' start times goes back by the clock's value at saving (low 16
// bits), and they keep their age. Instances on the game tick keep theirs, as the tick is restored.
void rebaseFrameTimedAnimats(uint32_t savedClock);
