// Modules no tracker would write, found by fuzzing the loader and the replay
// engine together: the engine must stay inside the module's tables.

#include <gtest/gtest.h>

#include <vector>

#include "module_builder.h"
#include "sound/module.h"
#include "sound/player.h"
#include "voice_recorder.h"

namespace {

// A position jump followed, in the same row, by a pattern loop: the loop sets
// the row back, so the next row does not wrap and the jump's order - 1 stays.
// An order outside the song continues at the restart position.
TEST(HostileModule, JumpThenLoopInOneRowStaysInTheOrderList)
{
    struct Case {
        int jump;           // Bxx parameter
        uint32_t position;  // MusicPosition of the row after the jump's row
    };
    const Case cases[] = {
        {0x00, 1},    // order -1: before the list
        {0x90, 1},    // order 143: past the 128-entry list
        {0x03, 1},    // order 2: past the song length 2
        {0x02, 101},  // order 1: inside the song, kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jump);
        RecordVoices record;
        ModuleBuilder builder(4);
        builder.toneSample(1, 32).orders({0, 1}).unplayedOrders({2}).restart(0);
        builder.cell(0, 0, 2, {-1, 0, 0xF, 1}).cell(0, 1, 1, {-1, 0, 0xE, 0x60});
        builder.cell(0, 2, 0, {-1, 0, 0xB, c.jump}).cell(0, 2, 1, {-1, 0, 0xE, 0x61});
        std::vector<uint8_t> image = builder.build();
        ASSERT_EQ(loadAndStartModule(image.data(), builder.imageSize()), 1) << moduleError;
        resetPlayerTables();
        for (int tick = 0; tick < 3; ++tick)
            playerTick();  // rows 0 to 2: speed 1, loop start 1, the jump and the loop back
        playerTick();      // the next row: row 1 of the order the jump left
        EXPECT_EQ(playerPosition(), c.position);
        const int order = player.order.load();
        ASSERT_GE(order, 0);
        ASSERT_LT(order, loadedModule.songLength);
        EXPECT_EQ(player.currentPattern, loadedModule.orderList[order]);
        EXPECT_EQ(player.rowCells, loadedModule.patternStart[player.currentPattern] + loadedModule.channelCount);
    }
}

}  // namespace
