/*
 * Keeps the exchange state in step as a campaign starts or moves on to another campaign map. Both
 * entry points load the campaign state first, then bring "mapmis" and the forces into line with
 * it, and stop at the first required step that fails, leaving the files already written as they
 * are.
 */
#include "menu/net/campaign_flow.h"

#include "engine/bytes/byte_writer.h"
#include "engine/file/file_stream.h"
#include "engine/log/debug_log.h"
#include "menu/net/campaign_map.h"
#include "menu/net/exchange_paths.h"
#include "menu/net/mapmis.h"
#include "menu/net/mission_loaders.h"
#include "menu/net/replay_start.h"

#include <vector>

namespace {
// The first two words of "mapmis": the campaign now running and no mission chosen yet.
bool switchMapmisCampaign(uint32_t campaign) {
    // Opened for reading and writing so that only the first two words change; the third, the set
    // that mapmisThird reads, stays.
    FileStream file;
    if (!file.open(statePath("mapmis").c_str(), OPEN_READ_WRITE))
        return false;
    ByteWriter out;
    out.writeU32(campaign);
    out.writeI32(-1);
    const bool written =
        file.write(out.bytes().data(), static_cast<uint32_t>(out.size())) == static_cast<int32_t>(out.size());
    file.close();
    return written;
}
} // namespace

int prepareCampaign(uint32_t campaign, uint32_t mission, uint32_t set) {
    if (loadCampaignState(campaign, set) == 0)
        return 0;
    if (!writeCampaignMapmis(static_cast<int32_t>(campaign), static_cast<int32_t>(mission),
                             static_cast<int32_t>(set)) ||
        !writeNoForceLists(statePath("forces")))
        return 0;
    // Recorded last, so the replay never holds a start whose files could not be written.
    startCampaignReplay(campaign, mission, set);
    return 1;
}

int storeCampaignResult(uint32_t campaign) {
    const int32_t set = mapmisThird();
    // A negative set is refused before the cast would turn it into a huge number.
    if (set < 0 || loadCampaignState(campaign, static_cast<uint32_t>(set)) == 0)
        return 0;
    if (!switchMapmisCampaign(campaign))
        return 0;
    // A game that ended without writing its forces leaves the campaign's as they were.
    if (!copyWholeFile(fromgamePath("mis_forces"), statePath("forces")))
        logf("no forces carried over: %smis_forces cannot be copied\n", EXCHANGE_FROMGAME);
    return 1;
}
