#pragma once
// The five flying plane classes, by the description's type code: bomber, spy plane, transport and
// boxer (both droppers), interceptor. Their own orders (bombing, reconnaissance, drops, patrols and
// attacks) run in their order steps; their queue limits and offered actions are their descriptions'.
#include "game/kinds/planes/avia_bomber.h"
#include "game/kinds/planes/avia_dropper.h"
#include "game/kinds/planes/avia_interceptor.h"
#include "game/kinds/planes/avia_spy.h"
