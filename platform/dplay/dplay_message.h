#pragma once
// One whole message from a DirectPlay object: the size is asked for first, then the message is read
// into a buffer of that size. For the seating of a network game and the test peers, which read few
// messages; the network driver keeps a buffer of its own.
#include "platform/dplay/dplay.h"

#include <cstdint>
#include <vector>

struct DirectPlayMessage {
    DPID from = 0;
    std::vector<uint8_t> bytes;
};

// The next queued message (a system message has DPID_SYSMSG as its sender); false when none is queued
// or it cannot be read.
bool receiveMessage(DirectPlayInterface& play, DirectPlayMessage& message);
