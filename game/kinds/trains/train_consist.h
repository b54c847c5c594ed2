#pragma once
// TrainConsist: the wagons of one train (or a single ship) that move as one body along one map axis.
// The consist keeps what belongs to the group: the direction of travel, the speed, the limits that the
// wagons' engines give it and the point at which its head is to stop. The head drives (huge_drive.cpp);
// every other wagon is pulled nose to tail behind the wagon ahead of it. The consist owns none of its
// wagons, it only links them: each wagon holds its consist and the wagons ahead of and behind it.
//
// Consists live on the ordinary heap in one list (`trainConsists`, newest first). A consist is freed
// when its last wagon leaves it, or by freeTrainConsists at the end of the game.
#include <cstdint>

class HugeUnit;
struct DepotArrival;

// Axis directions of a consist: map cell axes, not screen axes.
constexpr uint32_t TRAIN_TOWARD_INCREASING_X = 0;
constexpr uint32_t TRAIN_TOWARD_INCREASING_Y = 1;
constexpr uint32_t TRAIN_TOWARD_DECREASING_X = 2;
constexpr uint32_t TRAIN_TOWARD_DECREASING_Y = 3;
constexpr uint32_t TRAIN_AXIS_MASK = 3;
// The least acceleration a consist has, so that every division by it is safe.
constexpr int32_t TRAIN_MIN_ACCELERATION = 2;
// Ends of two consists nearer than this (octagonal pixels) couple.
constexpr int32_t TRAIN_COUPLING_REACH = 5;

// reverseOrBrake answers.
constexpr int32_t TRAIN_REVERSED = 0;
constexpr int32_t TRAIN_BRAKING = 1;
constexpr int32_t TRAIN_ENTERING = 2; // an arrival still places wagons: nothing done

// A packed map pixel point: x in the low half, y in the high half.
constexpr uint32_t packTrainPoint(uint16_t x, uint16_t y) {
    return uint32_t{x} | uint32_t{y} << 16;
}

struct TrainConsist {
    TrainConsist* next = nullptr;
    DepotArrival* arrival = nullptr; // the depot arrival still placing wagons of this train
    HugeUnit* head = nullptr;        // front wagon in the direction of travel
    HugeUnit* tail = nullptr;
    uint32_t direction = TRAIN_TOWARD_INCREASING_X; // 0..3
    uint16_t stopX = 0, stopY = 0;                  // map pixels: where the head is to stop
    int32_t speed = 0;                              // 1/256 pixel per tick, never negative
    int32_t maxSpeed = 0;                           // 0 when no wagon can drive
    int32_t acceleration = TRAIN_MIN_ACCELERATION;  // 1/256 pixel per tick per tick
    // From loading until the relocation: the saved keys of the arrival, the head and the tail.
    uint32_t savedArrival = 0, savedHead = 0, savedTail = 0;

    // A new empty consist at the front of the list; null without memory.
    static TrainConsist* create(TrainConsist*& list, uint32_t direction);
    // Appends the wagon at the tail; a first wagon is the head as well and the stop point is set as near
    // as the train can stop.
    void addWagon(HugeUnit& wagon);
    // maxSpeed and acceleration from the engines of the wagons that can drive (and of the arrival's
    // units still to come): the strongest engine pulls, the slowest wagon limits.
    void recompute();
    // By how many pixels the packed point lies ahead of the head along the direction; 0 for a direction
    // above 3.
    int32_t distanceAhead(uint32_t point) const;
    // Moves a point by d pixels along the direction.
    void advance(int32_t& x, int32_t& y, int32_t d) const;
    // Stores the stop point, kept inside the map.
    void setStopPoint(uint32_t point);
    uint32_t stopPoint() const { return packTrainPoint(stopX, stopY); }
    // The pixels the train runs before it stands at the acceleration: (speed^2 x 3 / acceleration) / 1024.
    int32_t brakingDistance() const;
    // The stop point becomes the nearest point at which the head can stop.
    void brake();
    // TRAIN_REVERSED after turning round at speed 0, TRAIN_BRAKING after brake() while moving,
    // TRAIN_ENTERING (nothing done) while an arrival is set.
    int32_t reverseOrBrake();
    // The first consist of the list whose end touches this consist's front end; consists with a dead
    // head and those on the other axis are skipped. The search may answer this consist itself.
    TrainConsist* findCouplingPartner(TrainConsist* list) const;

    // Merges two consists into the one whose head lies further ahead (b on a tie); the other is freed.
    // Nothing when a head is dead.
    static void couple(TrainConsist*& list, TrainConsist* a, TrainConsist* b);
    // The wagon and every wagon behind it leave for a new consist, which takes the direction, speed
    // and arrival; null when the wagon is the head (or without memory).
    static TrainConsist* splitAt(TrainConsist*& list, HugeUnit& wagon);
    // Takes one wagon out of its train for good, splitting the train around it.
    static void detachWagon(TrainConsist*& list, HugeUnit& wagon);
    // Unlinks the wagon from its consist; an emptied consist leaves the list and is freed.
    static void removeWagon(TrainConsist*& list, HugeUnit& wagon);

  private:
    // Turns the consist round: the direction, every wagon's links and head with tail.
    void reverse();
};

// The consists of the battle, newest first.
extern TrainConsist* trainConsists;
