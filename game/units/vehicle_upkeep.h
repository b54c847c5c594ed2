#pragma once
// The slow upkeep that vehicles share, each on the unit's own tick of a 64-tick period (the low six
// bits of its id): a vehicle with between a quarter and three quarters of its hit points mends one, a
// badly damaged one (below a quarter) burns down by one until it is gone.
class Unit;

void vehicleSelfRepairStep(Unit& unit);
void vehicleDecayStep(Unit& unit);
