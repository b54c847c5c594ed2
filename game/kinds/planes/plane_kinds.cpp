// The factory of the flying plane classes.
#include "game/kinds/planes/plane_kinds.h"

#include "game/world/desc/avia_desc.h"

#include <new>

// Picks the concrete class by the code and allocates it with the description; the caller owns the
// result and must check for null, since nothrow new reports exhausted memory that way.
Avia* newAviaPlane(AviaPlaneClass planeClass, const AviaDesc& desc) {
    switch (planeClass) {
    case AviaPlaneClass::BOMBER:
        return new (std::nothrow) AviaBomber(desc);
    case AviaPlaneClass::SPY:
        return new (std::nothrow) AviaSpy(desc);
    case AviaPlaneClass::TRANSPORT:
        return new (std::nothrow) AviaTransport(desc);
    case AviaPlaneClass::BOXER:
        return new (std::nothrow) AviaBoxer(desc);
    case AviaPlaneClass::INTERCEPTOR:
        return new (std::nothrow) AviaInterceptor(desc);
    }
    // Reached only by a value outside the cases above; the caller cannot tell this null from a
    // failed allocation.
    return nullptr;
}
