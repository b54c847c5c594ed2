/*
 * Reads the front message with two Receive calls: the first passes no buffer and so fails with the
 * length, which sizes the second's buffer.
 */
#include "platform/dplay/dplay_message.h"

bool receiveMessage(DirectPlayInterface& play, DirectPlayMessage& message) {
    DPID from = 0;
    DPID to = 0;
    DWORD size = 0;
    if (play.Receive(&from, &to, DPRECEIVE_ALL, nullptr, &size) != DPERR_BUFFERTOOSMALL)
        return false;
    message.bytes.assign(size, 0);
    if (play.Receive(&from, &to, DPRECEIVE_ALL, message.bytes.data(), &size) != DP_OK)
        return false;
    message.bytes.resize(size);
    message.from = from;
    return true;
}
