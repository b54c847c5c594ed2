#pragma once
// The orders the battle tests give the armour field's platoons, as the local player gives them: through
// the interface's selection and the command queue, so that they travel in a pack and a replay records
// them. These run the game's own code, unlike the field's writers.

// The local player selects his platoon and orders it, as one group, to the meeting row, from which the
// platoons see and reach each other. The order goes through the command queue as the player's does:
// it runs in the next turn and a replay records it. False when it cannot be queued.
bool sendLocalPlatoonToMeeting();
