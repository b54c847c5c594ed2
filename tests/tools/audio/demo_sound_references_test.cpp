// The demo's descriptions read with a sound device whose data is the demo's sound set: every sound
// they name resolves to its scheme, so a session with sound starts on the demo folder.
#include "engine/cdaudio/cd_audio.h"
#include "engine/sound/sound.h"
#include "game/view/sound/cd_playlist.h"
#include "game/view/sound/sound_system.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/explosion_desc.h"
#include "game/world/desc/gun_vehicle_desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/desc/sound_tables.h"
#include "platform/dsound/software_direct_sound.h"
#include "tests/game/world/desc/desc_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/audio/demo_sound_names.h"
#include "tools/audio/demo_sounds.h"
#include "tools/audio/sound_synth.h"
#include "tools/desc/armour_descriptions.h"
#include "tools/desc/avia_descriptions.h"
#include "tools/desc/basic_descriptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int VOICES = 4;

// Comparing names rather than pointers makes a failure print which scheme was linked instead.
std::string schemeOf(const SoundRef& ref) {
    return SoundSystem::schemeName(ref.scheme);
}

// Puts a software mixer and a small set of voices behind the sound system for each test. The order
// matters: the device is installed, the sound data written and the working folder changed before
// the sound system starts, and TearDown undoes this from the other end.
class DemoSoundReferencesTest : public DescTest {
  protected:
    void SetUp() override {
        // Stepped here instead of threaded. TearDown hands back a null pointer with the threaded
        // mode, so the playlist does not keep the address of cd_ after the fixture is gone.
        CdPlaylist::useCdAudio(&cd_, CdAudio::Worker::STEPPED);
        // Reference counted, so it is held by a plain pointer and given up with Release in
        // TearDown, not with delete.
        mixer_ = new SoftwareDirectSound(SYNTH_RATE);
        device_.directSound = mixer_;
        device_.voiceCount = VOICES;
        device_.voices = voices_;
        setSoundDevice(&device_);
        // The sound data lies in the game folder, which is the working folder, as in the demo.
        const SoundSet sounds = demoSoundSet();
        std::string error;
        ASSERT_TRUE(writeSoundData(root_ + "/game", "", sounds.pack, sounds.table, error)) << error;
        working_ = std::make_unique<WorkingFolder>(root_ + "/game");
        ASSERT_TRUE(SoundSystem::init());
    }

    void TearDown() override {
        // The sound system goes first, while the device it plays on is still installed. The mixer
        // is released last of the sound objects, because device_ holds a plain pointer to it until
        // the voices have stopped and the device is taken out.
        SoundSystem::shutdown();
        device_.stopAll();
        setSoundDevice(nullptr);
        mixer_->Release();
        CdPlaylist::useCdAudio(nullptr, CdAudio::Worker::THREAD);
        // Goes back to the previous working folder while the fixture's folders still exist.
        working_.reset();
    }

    // The session's description steps on the basic set; no line fails.
    void loadBasicSet() {
        // The files must be written before the remount, and the remount must come before the loads
        // that read them. A failed ASSERT leaves this helper alone, so the calling test still runs
        // on and fails at its own lookups.
        ASSERT_TRUE(writeBasicDescriptions(root_ + "/game"));
        remount();
        ASSERT_TRUE(loadMiscDesc());
        ASSERT_TRUE(readAndLinkDescriptionKinds());
        // Success of the loads is not taken as enough: the log is searched as well, for general
        // error lines and for those with the sound tag.
        EXPECT_TRUE(log_.linesStartingWith("---------Error").empty());
        EXPECT_TRUE(errors(SOUND_ERROR_TAG).empty());
    }

    // Gives null in two cases: the name is unknown, or the description found is of another class
    // than D. Callers therefore test the pointer with ASSERT_NE before they use it.
    template <class D> static D* find(DescKind& kind, const std::string& name) {
        Desc* found = nullptr;
        if (!kind.find(name.c_str(), &found, DescNone::REFUSED))
            return nullptr;
        return dynamic_cast<D*>(found);
    }

    CdAudio cd_;
    SoftwareDirectSound* mixer_ = nullptr;
    SoundDevice device_{};
    SoundVoice voices_[VOICES]{};
    // Held by pointer because the guard switches folders as soon as it is made, which must wait
    // until SetUp has written the data.
    std::unique_ptr<WorkingFolder> working_;
};

TEST_F(DemoSoundReferencesTest, ArmourHumsFiresAndExplodesWithTheDemoSchemes) {
    loadBasicSet();
    // The list comes from the tool that writes the descriptions, so a kind added there is checked
    // here without a change. The trace names the kind in a failure.
    for (const ArmourKind& kind : armourKinds()) {
        SCOPED_TRACE(kind.type);
        const auto* vehicle = find<GunVehicleDesc>(unitsKind(), kind.type);
        ASSERT_NE(vehicle, nullptr);
        EXPECT_EQ(schemeOf(vehicle->idleSoundIdle), DEMO_SOUND_ENGINE_IDLE);
        EXPECT_EQ(schemeOf(vehicle->idleSoundMove), DEMO_SOUND_ENGINE_MOVE);
        ASSERT_NE(vehicle->idleSoundIdle.scheme, nullptr);
        // The idle scheme must be linked to a finish scheme, whose name is the idle scheme's own
        // name with the suffix added.
        ASSERT_NE(vehicle->idleSoundIdle.scheme->finish, nullptr);
        EXPECT_EQ(std::string(vehicle->idleSoundIdle.scheme->finish->name),
                  std::string(DEMO_SOUND_ENGINE_IDLE) + DEMO_SOUND_FINISH_SUFFIX);
        const std::string gun = schemeOf(vehicle->weapon1.sound);
        // The loop covers all the armour, so either weapon sound is accepted; the message shows
        // what was found instead.
        EXPECT_TRUE(gun == DEMO_SOUND_GUN || gun == DEMO_SOUND_MACHINE_GUN) << gun;
    }
    const auto* rifleman = find<GunerDesc>(unitsKind(), "rifleman");
    ASSERT_NE(rifleman, nullptr);
    EXPECT_EQ(schemeOf(rifleman->weapon1.sound), DEMO_SOUND_RIFLE);
    const auto* boom = find<ExplosionDesc>(explosionsKind(), "boom");
    ASSERT_NE(boom, nullptr);
    EXPECT_EQ(schemeOf(boom->sound), DEMO_SOUND_EXPLOSION);
}

TEST_F(DemoSoundReferencesTest, PlanesDroneAndWhineWhenFallingWithTheDemoSchemes) {
    loadBasicSet();
    for (const AviaKind& kind : aviaKinds()) {
        SCOPED_TRACE(kind.name);
        // Mind the two names: aviaKinds() is the tool's list of planes, aviaKind() the loaded
        // descriptions in which they are looked up.
        const auto* plane = find<AviaDesc>(aviaKind(), kind.name);
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(schemeOf(plane->idleSound), DEMO_SOUND_PLANE_DRONE);
        EXPECT_EQ(schemeOf(plane->fallSound), DEMO_SOUND_PLANE_FALL);
    }
    const auto* crash = find<ExplosionDesc>(explosionsKind(), AVIA_CRASH_EXPLOSION);
    ASSERT_NE(crash, nullptr);
    EXPECT_EQ(schemeOf(crash->sound), DEMO_SOUND_BIG_EXPLOSION);
}

TEST_F(DemoSoundReferencesTest, TheFightersGunsFireAndBurstWithTheDemoSchemesAndItsOwnFlash) {
    loadBasicSet();
    const auto* fighter = find<AviaInterceptorDesc>(aviaKind(), "fighter");
    ASSERT_NE(fighter, nullptr);
    // Pointers, so that one body checks both weapons of the loaded description without copying
    // them.
    for (const AviaWeapon* weapon : {&fighter->ground, &fighter->air}) {
        ASSERT_NE(weapon->shot, nullptr);
        EXPECT_EQ(schemeOf(weapon->sound), DEMO_SOUND_PLANE_GUN);
        EXPECT_EQ(schemeOf(weapon->startBurstSound), DEMO_SOUND_PLANE_GUN_START);
        EXPECT_EQ(schemeOf(weapon->endBurstSound), DEMO_SOUND_PLANE_GUN_END);
        // Both guns have rounds to fire and a speed to lead with.
        EXPECT_GT(weapon->ammo, 0);
        EXPECT_GT(weapon->speed, 0);
    }
    ASSERT_NE(fighter->shotAnimation, nullptr);
    EXPECT_STREQ(fighter->shotAnimation->name, "wingflash");
}

TEST_F(DemoSoundReferencesTest, SpeakersSelectAcknowledgeAndDieWithTheDemoSchemes) {
    loadBasicSet();
    const int32_t german = nationByName("german");
    const int32_t tanker = soundTypeByName("tanker");
    const int32_t soldier = soundTypeByName("soldier");
    // The lookups return signed numbers, and a negative one must stop the test here: cast to
    // unsigned below, -1 would become the index 4294967295.
    ASSERT_GE(german, 0);
    ASSERT_GE(tanker, 0);
    ASSERT_GE(soldier, 0);
    const auto at = [](int32_t value) { return static_cast<uint32_t>(value); };
    EXPECT_EQ(schemeOf(*selectSound(at(tanker), at(german), 0)), DEMO_SOUND_TANKER_SELECT);
    EXPECT_EQ(schemeOf(*selectSound(at(soldier), at(german), 0)), DEMO_SOUND_SOLDIER_SELECT);
    // The third argument picks the order that is acknowledged: 2 is expected to give the move
    // scheme here, and 3 the attack scheme on the next line.
    EXPECT_EQ(schemeOf(*ackSound(at(tanker), at(german), 2, 0)), DEMO_SOUND_TANKER_MOVE);
    EXPECT_EQ(schemeOf(*ackSound(at(soldier), at(german), 3, 0)), DEMO_SOUND_SOLDIER_ATTACK);
    EXPECT_EQ(schemeOf(*deathSound(at(tanker), at(german))), DEMO_SOUND_TANK_DIE);
}
} // namespace
