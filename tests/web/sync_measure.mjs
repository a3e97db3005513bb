// Sound against picture in the show's page, measured from outside the
// program (the sync tests and bench/bench_web.mjs share it):
// - the sound: every AudioBufferSourceNode the page starts, with its start
//   time on the AudioContext's clock (and, when asked, its samples); the
//   buffers hold the song from its first sample on, so the n-th buffer's
//   first sample is n x its length, and the song's rows start at samples the
//   module renderer (tools/modrender -p) names;
// - the audio clock against the page's: performance.now() beside the
//   context's currentTime, sampled often (the smallest difference is the
//   moment currentTime moved on); a sample is heard baseLatency +
//   outputLatency after the context renders it, as the browser reports them;
// - the picture: at each display refresh, before the program's own callback,
//   the MusicPosition of the frame composed at the refresh before (on the
//   screen from this refresh until the next).

import { execFileSync } from "node:child_process";

export const OUTPUT_RATE = 44100;

// For page.addInitScript: records the above in window.__sync.
export function syncRecorder() {
    const sync = window.__sync = { buffers: [], refreshes: [], clock: [], samples: [], keepSamples: false,
                                   context: null, stalls: [] };
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (when = 0, ...rest) {
        const context = this.context;
        sync.context = context;
        const now = performance.now();
        sync.clock.push([now, context.currentTime]);
        // [start time, currentTime when started, its length in samples]
        sync.buffers.push([when, context.currentTime, this.buffer ? this.buffer.length : 0]);
        if (sync.keepSamples && this.buffer) {
            const data = this.buffer.getChannelData(0);
            const bytes = new Uint8Array(data.length);
            for (let i = 0; i < data.length; ++i) bytes[i] = Math.round(data[i] * 128 + 128);
            sync.samples.push(bytes);
        }
        this.startedAt = when;
        sync.recent.push(this);
        if (sync.recent.length > 100) sync.recent.shift();
        return start.call(this, when, ...rest);
    };
    // The sources started last, and when each was stopped (page time).
    sync.recent = [];
    const stop = AudioBufferSourceNode.prototype.stop;
    AudioBufferSourceNode.prototype.stop = function (...args) {
        if (this.stoppedAt === undefined) this.stoppedAt = performance.now();
        return stop.apply(this, args);
    };
    const close = AudioContext.prototype.close;
    AudioContext.prototype.close = function (...args) {
        if (sync.closedAt === undefined) {
            sync.closedAt = performance.now();
            sync.closedAtContextTime = this.currentTime;
        }
        return close.apply(this, args);
    };
    const requestFrame = window.requestAnimationFrame;
    window.requestAnimationFrame = function (callback) {
        return requestFrame.call(window, time => {
            const show = window.ceremony;
            if (show && show.state === "playing") {
                const last = sync.refreshes[sync.refreshes.length - 1];
                const position = show.musicPosition();
                if ((!last || last[0] !== time) && position !== null && position < 100000)
                    sync.refreshes.push([time, position]);
            }
            callback(time);
        });
    };
    setInterval(() => {
        if (sync.context) sync.clock.push([performance.now(), sync.context.currentTime]);
    }, 4);
    // Busy loops of the page's thread: count of them, each `length` ms, every `period` ms.
    sync.stallPage = (count, length, period) => new Promise(resolve => {
        let done = 0;
        const timer = setInterval(() => {
            const from = performance.now();
            while (performance.now() - from < length) { /* the page is busy */ }
            sync.stalls.push([from, performance.now()]);
            if (++done === count) {
                clearInterval(timer);
                resolve();
            }
        }, period);
    });
}

// What the recorder holds, brought over from the page.
export async function takeRecord(page) {
    return page.evaluate(() => {
        const sync = window.__sync;
        const context = sync.context;
        return {
            buffers: sync.buffers, refreshes: sync.refreshes, clock: sync.clock, stalls: sync.stalls,
            latency: context ? (context.baseLatency || 0) + (context.outputLatency || 0) : 0,
            baseLatency: context ? context.baseLatency || 0 : 0,
            outputLatency: context ? context.outputLatency || 0 : 0,
        };
    });
}

// The first sample of every MusicPosition the song reaches (tools/modrender -p).
export function rowSamples(modrender, module) {
    const text = execFileSync(modrender, ["-p", "-o", "/dev/null", module], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
    const samples = new Map();
    for (const line of text.split("\n")) {
        const fields = line.trim().split(/\s+/);
        if (fields.length === 4 && !samples.has(Number(fields[1])))
            samples.set(Number(fields[1]), Math.round(Number(fields[0]) * OUTPUT_RATE / 1000) * 1000);
    }
    if (samples.size < 1000) throw new Error("modrender printed no song positions");
    return samples;
}

// The page's time (ms) at which the song's sample is heard, or null when no
// buffer holding it has been scheduled.
export function hearing(record) {
    // The audio clock against the page's, around a moment of the audio clock:
    // the smallest difference seen within a quarter second of it (currentTime
    // moves on in steps of a few milliseconds; an underrun of the output moves
    // the two clocks apart for good).
    const clock = record.clock.map(([now, context]) => [context, now - context * 1000]).sort((a, b) => a[0] - b[0]);
    const offsetAt = context => {
        for (const reach of [0.25, 1, 4, Infinity]) {
            let low = 0, high = clock.length;
            while (low < high) {
                const middle = (low + high) >> 1;
                if (clock[middle][0] < context - reach) low = middle + 1; else high = middle;
            }
            let best = Infinity;
            for (let i = low; i < clock.length && clock[i][0] <= context + reach; ++i) best = Math.min(best, clock[i][1]);
            if (best !== Infinity) return best;
        }
        return 0;
    };
    const length = record.buffers.length ? record.buffers[0][2] : 2048;
    return sample => {
        const index = Math.floor(sample / length);
        if (index < 0 || index >= record.buffers.length) return null;
        const context = record.buffers[index][0] + (sample - index * length) / OUTPUT_RATE;
        return context * 1000 + offsetAt(context) + record.latency * 1000;
    };
}

// The song's sample heard at a page time (ms): the inverse of hearing.
export function sampleHeardAt(record, time) {
    const heard = hearing(record);
    const length = record.buffers.length ? record.buffers[0][2] : 2048;
    let found = -1;
    for (let i = 0; i < record.buffers.length; ++i) if (heard(i * length) <= time) found = i;
    if (found < 0) return null;
    return Math.min(found * length + (time - heard(found * length)) * OUTPUT_RATE / 1000, (found + 1) * length);
}

// Whether the refresh at index i came on time: no refresh missed before it
// (the page or the machine too busy to present a frame at every refresh).
export function onTime(record, i, interval) {
    return i > 0 && record.refreshes[i][0] - record.refreshes[i - 1][0] <= 1.5 * interval;
}

export function percentile(values, p) {
    const sorted = [...values].sort((a, b) => a - b);
    if (!sorted.length) return NaN;
    return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

// For every row from `from` to `to` that a frame showed: the time its sound
// is heard less the time the first frame showing it reached the screen (ms);
// positive when the sound comes after the picture. Rows heard before the
// first frame are left out, and so are rows the display could not show in
// time whatever the program's clock: those for which a refresh was missed (the
// page or the machine too busy to present a frame at every refresh) between
// the refresh that should have shown them and the one that did. Those are
// counted in `missed`, and `all` holds every row's offset.
export function syncOffsets(record, rows, from, to) {
    const heard = hearing(record);
    const interval = refreshInterval(record);
    const offsets = [];
    offsets.missed = 0;
    offsets.all = [];
    let frame = 0;
    const refreshes = record.refreshes;
    const positions = [...rows.keys()].filter(p => p >= from && p <= to).sort((a, b) => a - b);
    for (const position of positions) {
        while (frame < refreshes.length && refreshes[frame][1] < position) ++frame;
        if (frame >= refreshes.length) break;
        if (refreshes[frame][1] !== position) continue;  // no frame showed this row
        const time = heard(rows.get(position));
        if (time === null || refreshes.length === 0 || time < refreshes[0][0]) continue;
        const offset = { position, offset: time - refreshes[frame][0] };
        offsets.all.push(offset);
        // The first refresh whose frame's time on the screen reaches the row's sound.
        let due = frame;
        while (due > 0 && refreshes[due - 1][0] + interval / 2 >= time) --due;
        let missed = false;
        for (let i = due; i <= frame; ++i) missed = missed || !onTime(record, i, interval);
        if (missed) ++offsets.missed;
        else offsets.push(offset);
    }
    return offsets;
}

// The scheduled sound's gaps: a buffer that does not start where the one
// before ends, or that was started after its own start time had passed.
export function soundGaps(record) {
    const gaps = [];
    for (let i = 1; i < record.buffers.length; ++i) {
        const [when, currentTime, length] = record.buffers[i];
        const [before, , beforeLength] = record.buffers[i - 1];
        const expected = before + beforeLength / OUTPUT_RATE;
        const late = Math.max(when - expected, currentTime - when, 0);
        if (late > 1.5 / OUTPUT_RATE) gaps.push({ at: i * length / OUTPUT_RATE, seconds: late });
    }
    return gaps;
}

// The median time between display refreshes (ms).
export function refreshInterval(record) {
    const steps = [];
    for (let i = 1; i < record.refreshes.length; ++i) steps.push(record.refreshes[i][0] - record.refreshes[i - 1][0]);
    return percentile(steps, 0.5);
}

// Whether a frame on the screen from `time` shows a row heard around it: one
// heard at some moment from `slack` ms before its time on screen to `slack` ms
// after it.
export function inStep(record, rows, heard, time, position, interval, slack) {
    const start = heard(rows.get(position));
    const next = [...rows.keys()].filter(p => p > position).reduce((a, b) => Math.min(a, b), Infinity);
    const end = next === Infinity ? Infinity : heard(rows.get(next));
    if (start === null) return false;
    return start <= time + interval + slack && (end === null || end >= time - slack);
}
