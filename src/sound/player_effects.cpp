// Every pattern command, one small function each. Periods, volumes and
// positions reach the mixer only through the installed VoiceControl, always
// for the channel the player selected last.

#include "sound/player_effects.h"

#include "sound/period_table.h"
#include "sound/voice_control.h"
#include "sound/waveforms.h"

namespace {

constexpr int32_t MIN_SLIDE_PERIOD = 27;
constexpr int32_t MAX_SLIDE_PERIOD = 3628;

int32_t tablePeriod(int finetune, int note)
{
    if (note > PERIOD_ROW_LENGTH - 1)
        note = PERIOD_ROW_LENGTH - 1;  // an arpeggio above the top note stays on it
    return PERIOD_TABLE[finetune & 15][note];
}

int32_t limitVolume(int32_t v)
{
    return v < 0 ? 0 : v > 64 ? 64 : v;
}

// True on the tick a cut or delay acts: tick y, or the row's last tick when y
// is beyond the row.
bool onCommandTick(const EffectCall& e)
{
    return e.tick == e.y || (e.tick == player.speed - 1 && e.y >= player.speed);
}

void slideTowardTarget(ChannelState& ch)
{
    if (ch.period < ch.targetPeriod) {
        ch.period += ch.portamentoSpeed;
        if (ch.period > ch.targetPeriod)
            ch.period = ch.targetPeriod;
    } else if (ch.period > ch.targetPeriod) {
        ch.period -= ch.portamentoSpeed;
        if (ch.period < ch.targetPeriod)
            ch.period = ch.targetPeriod;
    }
}

// The first entry of the channel's row, from the top, at or above the period.
int32_t glissandoPeriod(const ChannelState& ch)
{
    const uint16_t* row = PERIOD_TABLE[ch.finetune & 15];
    for (int i = PERIOD_ROW_LENGTH - 1; i >= 0; --i)
        if (row[i] >= ch.period)
            return row[i];
    return row[0];
}

void vibrato(ChannelState& ch)
{
    int32_t w = WAVEFORMS[player.vibratoWaveform][ch.vibratoPosition];
    activeVoiceControl->setPeriod(ch.period + w * ch.vibratoDepth / 127);
    ch.vibratoPosition = (ch.vibratoPosition + ch.vibratoSpeed) & 63;
}

void volumeSlide(ChannelState& ch, unsigned p)
{
    int32_t v = p > 15 ? ch.volume + int32_t(p >> 4) : ch.volume - int32_t(p & 15);
    ch.volume = limitVolume(v);
    activeVoiceControl->setVolume(ch.volume);
}

// Starts the cell's note now (retrigger and note delay).
void playCellNote(ChannelState& ch, const PatternCell& cell)
{
    ch.period = tablePeriod(ch.finetune, cell.note);
    activeVoiceControl->setVolume(ch.volume);
    activeVoiceControl->setPeriod(ch.period);
    activeVoiceControl->startAt(0);
}

// ---- row commands (tick 0) ----

void none(const EffectCall&) {}

void rowArpeggio(const EffectCall& e)
{
    if (e.p != 0)
        activeVoiceControl->setPeriod(tablePeriod(e.ch.finetune, e.ch.note));
}

void rowSetPan(const EffectCall& e)
{
    e.ch.pan = int(e.p);
    activeVoiceControl->setPan(int(e.p));
}

void rowSampleOffset(const EffectCall& e)
{
    activeVoiceControl->startAt(e.p * 256);
}

void rowPositionJump(const EffectCall& e)
{
    player.row.store(63, std::memory_order_relaxed);
    player.order.store(int(e.p) - 1, std::memory_order_relaxed);
}

void rowSetVolume(const EffectCall& e)
{
    e.ch.volume = int32_t(e.p);  // not limited to 64
    activeVoiceControl->setVolume(int32_t(e.p));
}

void rowPatternBreak(const EffectCall& e)
{
    int target = int(e.x * 10 + e.y);
    player.breakRow = target > 63 ? 63 : target;
    player.row.store(63, std::memory_order_relaxed);
}

void rowSetSpeed(const EffectCall& e)
{
    if (e.p <= 31)
        player.speed = e.p;  // above 31 it is a tempo, which the fixed tick rate ignores
}

void rowFineSlideUp(const EffectCall& e)
{
    if (e.ch.period > MIN_SLIDE_PERIOD) {
        e.ch.period -= 1;
        activeVoiceControl->setPeriod(e.ch.period);
    }
}

void rowFineSlideDown(const EffectCall& e)
{
    if (e.ch.period <= MAX_SLIDE_PERIOD - 1) {
        e.ch.period += 1;
        activeVoiceControl->setPeriod(e.ch.period);
    }
}

void rowGlissando(const EffectCall& e)
{
    e.ch.glissando = int(e.y);
}

void rowVibratoWaveform(const EffectCall& e)
{
    if (e.y <= 3) {
        e.ch.vibratoPosition = 0;
        player.vibratoWaveform = int(e.y & 3);
    }
}

void rowSetFinetune(const EffectCall& e)
{
    e.ch.finetune = int(e.y);
}

void rowPatternLoop(const EffectCall& e)
{
    ChannelState& ch = e.ch;
    int row = player.row.load(std::memory_order_relaxed);
    if (e.y == 0) {
        ch.loopStartRow = row;
        return;
    }
    if (ch.loopCounter == 0) {
        ch.loopCounter = int(e.y);
        player.row.store(ch.loopStartRow - 1, std::memory_order_relaxed);
    } else if (--ch.loopCounter > 0) {
        player.row.store(ch.loopStartRow - 1, std::memory_order_relaxed);
    }
}

void rowTremoloWaveform(const EffectCall& e)
{
    if (e.y <= 3) {
        e.ch.tremoloPosition = 0;
        player.tremoloWaveform = int(e.y & 3);
    }
}

void rowSetDefaultPan(const EffectCall& e)
{
    DEFAULT_PAN[e.channel] = uint8_t(e.y);
    activeVoiceControl->setPan(int(e.y * 16));
}

void rowFineVolumeUp(const EffectCall& e)
{
    if (e.ch.volume <= 63) {
        e.ch.volume += 1;
        activeVoiceControl->setVolume(e.ch.volume);
    }
}

void rowFineVolumeDown(const EffectCall& e)
{
    if (e.ch.volume >= 1) {
        e.ch.volume -= 1;
        activeVoiceControl->setVolume(e.ch.volume);
    }
}

void rowPatternDelay(const EffectCall& e)
{
    e.ch.patternDelay = int(e.y);
}

// ---- tick commands (ticks 1 to speed - 1) ----

void tickArpeggio(const EffectCall& e)
{
    if (e.p == 0)
        return;
    unsigned phase = e.tick % 3;
    unsigned offset = phase == 0 ? 0 : phase == 1 ? e.x : e.y;
    activeVoiceControl->setPeriod(tablePeriod(e.ch.finetune, e.ch.note + int(offset)));
}

void tickSlideUp(const EffectCall& e)
{
    int32_t period = e.ch.period - int32_t(e.p);
    e.ch.period = period <= MIN_SLIDE_PERIOD - 1 ? MIN_SLIDE_PERIOD : period;
    activeVoiceControl->setPeriod(e.ch.period);
}

void tickSlideDown(const EffectCall& e)
{
    int32_t period = e.ch.period + int32_t(e.p);
    e.ch.period = period > MAX_SLIDE_PERIOD ? MAX_SLIDE_PERIOD : period;
    activeVoiceControl->setPeriod(e.ch.period);
}

void tickTonePortamento(const EffectCall& e)
{
    if (e.p != 0)
        e.ch.portamentoSpeed = int(e.p);
    slideTowardTarget(e.ch);
    activeVoiceControl->setPeriod(e.ch.glissando == 0 ? e.ch.period : glissandoPeriod(e.ch));
}

void tickVibrato(const EffectCall& e)
{
    if (e.y != 0)
        e.ch.vibratoDepth = int(e.y);
    if (e.x != 0)
        e.ch.vibratoSpeed = int(e.x);
    vibrato(e.ch);
}

void tickPortamentoVolumeSlide(const EffectCall& e)
{
    slideTowardTarget(e.ch);
    activeVoiceControl->setPeriod(e.ch.period);
    volumeSlide(e.ch, e.p);
}

void tickVibratoVolumeSlide(const EffectCall& e)
{
    vibrato(e.ch);
    volumeSlide(e.ch, e.p);
}

void tickTremolo(const EffectCall& e)
{
    ChannelState& ch = e.ch;
    if (e.y != 0)
        ch.tremoloDepth = int(2 * e.y);
    if (e.x != 0)
        ch.tremoloSpeed = int(e.x);
    int32_t w = WAVEFORMS[player.tremoloWaveform][ch.tremoloPosition];
    ch.tremoloPosition = (ch.tremoloPosition + ch.tremoloSpeed) & 63;
    activeVoiceControl->setVolume(limitVolume(ch.volume + w * ch.tremoloDepth / 127));
}

void tickVolumeSlide(const EffectCall& e)
{
    volumeSlide(e.ch, e.p);
}

void tickRetrigger(const EffectCall& e)
{
    if (e.y != 0 && e.cell.note < NOTE_COUNT && e.tick % e.y == 0)
        playCellNote(e.ch, e.cell);  // the channel's note stays as it was
}

void tickNoteCut(const EffectCall& e)
{
    if (onCommandTick(e))
        activeVoiceControl->setVolume(0);  // the channel volume keeps its value
}

void tickNoteDelay(const EffectCall& e)
{
    if (e.cell.note < NOTE_COUNT && onCommandTick(e)) {
        e.ch.note = e.cell.note;
        playCellNote(e.ch, e.cell);
    }
}

}  // namespace

const Effect ROW_EFFECTS[EFFECT_SLOTS] = {
    rowArpeggio,      // 0xy arpeggio
    none,             // 1xx slide up
    none,             // 2xx slide down
    none,             // 3xx tone portamento
    none,             // 4xy vibrato
    none,             // 5xy portamento + volume slide
    none,             // 6xy vibrato + volume slide
    none,             // 7xy tremolo
    rowSetPan,        // 8xx set pan
    rowSampleOffset,  // 9xx sample offset
    none,             // Axy volume slide
    rowPositionJump,  // Bxx position jump
    rowSetVolume,     // Cxx set volume
    rowPatternBreak,  // Dxy pattern break
    none,             // E (extended, below)
    rowSetSpeed,      // Fxx set speed
    none,                // E0x
    rowFineSlideUp,      // E1x
    rowFineSlideDown,    // E2x
    rowGlissando,        // E3x
    rowVibratoWaveform,  // E4x
    rowSetFinetune,      // E5x
    rowPatternLoop,      // E6x
    rowTremoloWaveform,  // E7x
    rowSetDefaultPan,    // E8x
    none,                // E9x retrigger
    rowFineVolumeUp,     // EAx
    rowFineVolumeDown,   // EBx
    none,                // ECx note cut
    none,                // EDx note delay
    rowPatternDelay,     // EEx
    none,                // EFx
};

const Effect TICK_EFFECTS[EFFECT_SLOTS] = {
    tickArpeggio,               // 0xy
    tickSlideUp,                // 1xx
    tickSlideDown,              // 2xx
    tickTonePortamento,         // 3xx
    tickVibrato,                // 4xy
    tickPortamentoVolumeSlide,  // 5xy
    tickVibratoVolumeSlide,     // 6xy
    tickTremolo,                // 7xy
    none,                       // 8xx
    none,                       // 9xx
    tickVolumeSlide,            // Axy
    none,                       // Bxx
    none,                       // Cxx
    none,                       // Dxy
    none,                       // E (extended, below)
    none,                       // Fxx
    none, none, none, none, none, none, none, none, none,  // E0x to E8x
    tickRetrigger,  // E9x
    none, none,     // EAx, EBx
    tickNoteCut,    // ECx
    tickNoteDelay,  // EDx
    none, none,     // EEx, EFx
};
