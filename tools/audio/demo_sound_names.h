#pragma once
// The names of the demo's sound schemes, shared by the sound set that fills the scheme table and by
// the descriptions and mission files that refer to them: every name here is in the demo's "hdr".

// Engine loops of the armoured vehicles, and the run-downs played where a loop stops.
constexpr const char* DEMO_SOUND_ENGINE_IDLE = "eng_idle";
constexpr const char* DEMO_SOUND_ENGINE_MOVE = "eng_move";
// Weapons: a gun's shot, a machine gun's burst, a rifle's shot.
constexpr const char* DEMO_SOUND_GUN = "gun_shot";
constexpr const char* DEMO_SOUND_MACHINE_GUN = "mg_burst";
constexpr const char* DEMO_SOUND_RIFLE = "rifle_shot";
// The rocket lorry: its rail rack raised, folded again, and a rocket leaving its rail.
constexpr const char* DEMO_SOUND_RACK_UP = "rack_up";
constexpr const char* DEMO_SOUND_RACK_DOWN = "rack_down";
constexpr const char* DEMO_SOUND_ROCKET_LAUNCH = "rocket_launch";
// Explosions of shells and rockets, and a vehicle's death.
constexpr const char* DEMO_SOUND_EXPLOSION = "boom";
constexpr const char* DEMO_SOUND_BIG_EXPLOSION = "bigboom";
constexpr const char* DEMO_SOUND_TANK_DIE = "tank_die";
// Aircraft: the engines' drone over the battlefield, and the whine of a plane falling.
constexpr const char* DEMO_SOUND_PLANE_DRONE = "plane_drone";
constexpr const char* DEMO_SOUND_PLANE_FALL = "plane_fall";
// The interface's click.
constexpr const char* DEMO_SOUND_CLICK = "click";
// The units' speech: selection, acknowledgement and a cry when hit.
constexpr const char* DEMO_SOUND_SOLDIER_SELECT = "sold_select";
constexpr const char* DEMO_SOUND_SOLDIER_MOVE = "sold_move";
constexpr const char* DEMO_SOUND_SOLDIER_ATTACK = "sold_attack";
constexpr const char* DEMO_SOUND_SOLDIER_HIT = "sold_hit";
constexpr const char* DEMO_SOUND_TANKER_SELECT = "tank_select";
constexpr const char* DEMO_SOUND_TANKER_MOVE = "tank_move";
constexpr const char* DEMO_SOUND_TANKER_ATTACK = "tank_attack";
// The mission's ambient sources: the river and the wind in the trees.
constexpr const char* DEMO_SOUND_RIVER = "river";
constexpr const char* DEMO_SOUND_WIND = "wind";
// The supply lorry's work loops, heard while its workers work: crates handed down, digging for
// obstacles, hammering at a bridge, planks laid for a pontoon.
constexpr const char* DEMO_SOUND_WORK_RELOAD = "work_reload";
constexpr const char* DEMO_SOUND_WORK_OBSTACLE = "work_obstacle";
constexpr const char* DEMO_SOUND_WORK_BRIDGE = "work_bridge";
constexpr const char* DEMO_SOUND_WORK_PONTOON = "work_pontoon";
// What follows a looping scheme's name to name the sound played where its loop stops.
constexpr const char* DEMO_SOUND_FINISH_SUFFIX = "_finish";
// A bomb's whistle as it falls from a bomber, heard where it was released.
constexpr const char* DEMO_SOUND_BOMB_WHISTLE = "bomb_whistle";
// The fighter's wing cannon: each round, the guns opening up at the start of a burst and their
// rattle dying away at its end.
constexpr const char* DEMO_SOUND_PLANE_GUN = "plane_gun";
constexpr const char* DEMO_SOUND_PLANE_GUN_START = "plane_gun_start";
constexpr const char* DEMO_SOUND_PLANE_GUN_END = "plane_gun_end";
