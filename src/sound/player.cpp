// The replay engine's tick: row advance, pattern delay, and per channel the
// instrument, the note and the command of the current row.

#include "sound/player.h"

#include <climits>

#include "sound/period_table.h"
#include "sound/player_effects.h"
#include "sound/voice_control.h"
#include "sound/waveforms.h"

PlayerState player;
ChannelState channels[PLAYER_CHANNELS];
std::atomic<int> instrumentTicks[INSTRUMENT_COUNTERS] = {
    999999, 999999, 999999, 999999, 999999, 999999, 999999, 999999,
    999999, 999999, 999999, 999999, 999999, 999999, 999999, 999999,
    999999, 999999, 999999, 999999, 999999, 999999, 999999, 999999,
    999999, 999999, 999999, 999999, 999999, 999999, 999999, 999999,
};
uint8_t DEFAULT_PAN[PLAYER_CHANNELS] = {
    7, 9, 9, 7, 7, 9, 9, 7, 7, 9, 9, 7, 7, 9, 9, 7,
    7, 9, 9, 7, 7, 9, 9, 7, 7, 9, 9, 7, 7, 9, 9, 7,
};

namespace {

constexpr uint8_t DEFAULT_PAN_PATTERN[4] = {7, 9, 9, 7};

void storePosition(int order, int row)
{
    // The row first: a reader may briefly see the new row with the old order.
    player.row.store(row, std::memory_order_relaxed);
    player.order.store(order, std::memory_order_relaxed);
}

// Moves to the next row (or the held row after a jump or break).
void advanceRow()
{
    const LoadedModule& m = loadedModule;
    int row = player.row.load(std::memory_order_relaxed) + 1;
    int order = player.order.load(std::memory_order_relaxed);
    if (row > 63) {
        ++order;
        row = player.breakRow;
        player.breakRow = 0;
        if (unsigned(order) >= m.songLength)
            order = int(m.restartPosition);
        storePosition(order, row);
    } else {
        player.row.store(row, std::memory_order_relaxed);
        // A position jump followed by a pattern loop in the same row keeps
        // the row from wrapping and leaves the jump's order - 1 in place:
        // -1 for B00, past the order list for B81 and above. Such an order
        // counts as the song's end.
        if (unsigned(order) >= m.songLength) {
            order = int(m.restartPosition);
            storePosition(order, row);
        }
    }
    ++player.rowsStarted;
    player.rowOrder = order;
    player.currentPattern = m.orderList[order];
    player.rowCells = m.patternStart[player.currentPattern] + row * m.channelCount;
}

// Tick 0 of a row: instrument, note, then the row command.
void playRow(int c, const PatternCell& cell)
{
    ChannelState& ch = channels[c];
    const VoiceControl& vc = *activeVoiceControl;
    const unsigned command = cell.command;
    const int slot = effectSlot(command, cell.parameter);
    if (cell.instrument != 0) {
        const ModuleSample& sample = loadedModule.samples[cell.instrument];
        ch.instrument = cell.instrument;
        ch.pan = DEFAULT_PAN[c] * 16;
        ch.volume = int32_t(sample.volume);
        if (command != 12)
            vc.setVolume(ch.volume);
        if (command != 8)
            vc.setPan(ch.pan);
        vc.setSample(cell.instrument);
    }
    if (cell.note < NOTE_COUNT) {
        ch.finetune = loadedModule.samples[ch.instrument].finetune;
        int32_t period = PERIOD_TABLE[ch.finetune][cell.note];
        ch.targetPeriod = period;
        if (command != 3 && command != 5 && slot != 16 + 0xD) {
            ch.period = period;
            vc.setPeriod(period);
            if (command != 9)
                vc.startAt(0);
            ch.note = cell.note;
        }
    }
    ROW_EFFECTS[slot]({ch, cell, c, cell.parameter, unsigned(cell.parameter >> 4),
                       unsigned(cell.parameter & 15), player.tick});
}

void playTick(int c, const PatternCell& cell)
{
    TICK_EFFECTS[effectSlot(cell.command, cell.parameter)](
        {channels[c], cell, c, cell.parameter, unsigned(cell.parameter >> 4),
         unsigned(cell.parameter & 15), player.tick});
}

}  // namespace

void resetPlayerTables()
{
    for (std::atomic<int>& counter : instrumentTicks)
        counter.store(INSTRUMENT_TICKS_UNSET, std::memory_order_relaxed);
    for (int c = 0; c < PLAYER_CHANNELS; ++c) {
        DEFAULT_PAN[c] = DEFAULT_PAN_PATTERN[c & 3];
        channels[c].pan = 0;
        channels[c].glissando = 0;
    }
}

void resetPlayerPosition()
{
    player.ready = false;
    storePosition(0, 0);
}

void playerInit()
{
    for (ChannelState& ch : channels) {
        // Pan and glissando keep their values.
        int pan = ch.pan, glissando = ch.glissando;
        ch = ChannelState{};
        ch.pan = pan;
        ch.glissando = glissando;
    }
    storePosition(-1, 63);
    player.speed = INITIAL_SPEED;
    player.tick = INITIAL_SPEED - 1;
    player.currentPattern = 0;
    player.breakRow = 0;
    player.rowCells = nullptr;
    player.rowsStarted = 0;
    player.rowOrder = -1;
    player.vibratoWaveform = WAVE_SINE;
    player.tremoloWaveform = WAVE_SINE;
    buildWaveforms();
    player.ready = true;
}

void playerTick()
{
    if (!player.ready)
        return;
    const int channelCount = loadedModule.channelCount;
    if (player.speed != 0 && ++player.tick >= player.speed) {
        player.tick = 0;
        bool delayed = false;
        for (int c = 0; c < channelCount; ++c) {
            if (channels[c].patternDelay > 0) {
                --channels[c].patternDelay;
                delayed = true;
            }
        }
        if (delayed)
            return;  // the held row's repetition starts with a silent tick
        advanceRow();
    }
    const PatternCell* cells = player.rowCells;
    for (int c = 0; c < channelCount; ++c) {
        activeVoiceControl->selectChannel(c);
        if (player.tick == 0)
            playRow(c, cells[c]);
        else
            playTick(c, cells[c]);
    }
}

void updateInstrumentTicks()
{
    if (player.ready && player.tick == 0 && player.rowCells != nullptr) {
        for (int c = 0; c < loadedModule.channelCount; ++c) {
            const PatternCell& cell = player.rowCells[c];
            // Only note index 0 is skipped: a cell without a note (NO_NOTE) counts.
            if (cell.note != 0 && cell.command != 3 && cell.command != 5)
                instrumentTicks[cell.instrument].store(-1, std::memory_order_relaxed);
        }
    }
    for (std::atomic<int>& counter : instrumentTicks) {
        int v = counter.load(std::memory_order_relaxed);
        if (v < INT_MAX)
            counter.store(v + 1, std::memory_order_relaxed);
    }
}

uint32_t playerPosition()
{
    int order = player.order.load(std::memory_order_relaxed);
    int row = player.row.load(std::memory_order_relaxed);
    return uint32_t(order) * 100u + uint32_t(row);
}

int loadAndStartModule(uint8_t* image, size_t size)
{
    resetPlayerPosition();
    if (!pt_takemod(image, size))
        return 0;
    playerInit();
    return 1;
}
