// Browser tests of sound and picture in step: the picture follows the sound
// as it is heard, the sound never breaks up under stalls of the page, and the
// page plays the module renderer's samples (sync_measure.mjs records the
// scheduled sound and the presented frames from outside the program).
//
//   node sync_test.mjs <case> --page DIR --framerender PATH --modrender PATH --module PATH
//
// Cases: sync, stalls, boundary, silence, samples.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { clickToStart, keepConsole, options, pictureDistances, referenceFrames, runCases, waitForPosition } from "./harness.mjs";
import {
    OUTPUT_RATE, hearing, inStep, onTime, percentile, refreshInterval, rowSamples, sampleHeardAt, soundGaps,
    syncOffsets, syncRecorder, takeRecord,
} from "./sync_measure.mjs";

// A stall of 200 ms while the page makes its second buffer of sound, in the
// middle of mixing the first of it, as a busy machine or a phone's slow core
// gives at the start.
function stallSecondBuffer() {
    const create = AudioContext.prototype.createBuffer;
    let made = 0;
    AudioContext.prototype.createBuffer = function (...args) {
        if (++made === 2) {
            window.__sync.startStall = performance.now();
            while (performance.now() < window.__sync.startStall + 200);
        }
        return create.apply(this, args);
    };
}

// The goals: a row's sound within 20 ms of the first frame showing it
// (median), within 35 ms at the 95th percentile.
const MEDIAN_GOAL_MS = 20;
const P95_GOAL_MS = 35;

// The big drum (instrument 6) strikes at these MusicPositions in the first 30 s.
const DRUM_ROWS = [48, 52, 106, 121];

async function startRecorded(browser, url, keepSamples = false, initScript = null) {
    const page = await browser.newPage({ viewport: { width: 640, height: 480 } });
    await page.addInitScript(syncRecorder);
    if (initScript) await page.addInitScript(initScript);
    if (keepSamples) await page.addInitScript(() => { window.__sync.keepSamples = true; });
    keepConsole(page);
    await page.goto(url);
    await clickToStart(page);
    return page;
}

function describe(offsets) {
    const values = offsets.map(o => o.offset);
    const absolute = values.map(Math.abs);
    return {
        median: percentile(values, 0.5), p95: percentile(absolute, 0.95), rows: values.length,
        text: `median ${percentile(values, 0.5).toFixed(1)} ms, 5th-95th percentile ` +
              `${percentile(values, 0.05).toFixed(1)} to ${percentile(values, 0.95).toFixed(1)} ms, ` +
              `|offset| p95 ${percentile(absolute, 0.95).toFixed(1)} ms over ${values.length} rows ` +
              `(${offsets.missed} more heard while the display missed refreshes)`,
    };
}

const cases = {
    // Over the song's first 32 s (four strikes of the big drum among them, and
    // the step from the opening to the panorama): each row's sound against the
    // first frame that shows it.
    async sync(browser, url) {
        const rows = rowSamples(options.modrender, options.module);
        const page = await startRecorded(browser, url);
        await waitForPosition(page, 212, 90000);  // 32.2 s into the song
        const record = await takeRecord(page);
        const offsets = syncOffsets(record, rows, 1, 211);
        const figures = describe(offsets);
        console.log(`sound after picture: ${figures.text}; latency reported ${(record.baseLatency * 1000).toFixed(1)} + ` +
                    `${(record.outputLatency * 1000).toFixed(1)} ms, refresh ${refreshInterval(record).toFixed(2)} ms`);
        const outliers = offsets.filter(o => Math.abs(o.offset) > P95_GOAL_MS);
        if (outliers.length) console.log(`beyond ${P95_GOAL_MS} ms: ${outliers.length} rows, the first: ${outliers.slice(0, 8).map(o => `${o.position}: ${o.offset.toFixed(1)}`).join(", ")}`);
        const drums = offsets.filter(o => DRUM_ROWS.includes(o.position));
        console.log(`big drum rows: ${drums.map(o => `${o.position}: ${o.offset.toFixed(1)} ms`).join(", ")}`);
        assert.ok(figures.rows >= 100, `most rows were seen on a frame presented on time (${figures.rows})`);
        assert.ok(drums.length >= 3, "the big drum's rows were seen");
        assert.ok(Math.abs(figures.median) <= MEDIAN_GOAL_MS, `median offset within ${MEDIAN_GOAL_MS} ms (${figures.median.toFixed(1)})`);
        assert.ok(figures.p95 <= P95_GOAL_MS, `95th percentile within ${P95_GOAL_MS} ms (${figures.p95.toFixed(1)})`);
        for (const drum of drums)
            assert.ok(Math.abs(drum.offset) <= P95_GOAL_MS, `the big drum at ${drum.position} (${drum.offset.toFixed(1)} ms)`);
        assert.deepEqual(soundGaps(record), [], "no gap in the sound");
        assert.deepEqual(page.consoleErrors, [], "no console error");
    },

    // A stall while the first sound is mixed, then busy loops of 300 ms every
    // 2 s for 20 s: no gap in the scheduled sound, and from the second frame
    // after each loop on, the picture shows the row being heard.
    async stalls(browser, url) {
        const rows = rowSamples(options.modrender, options.module);
        const page = await startRecorded(browser, url, false, stallSecondBuffer);
        await waitForPosition(page, 10, 60000);
        assert.ok(await page.evaluate(() => window.__sync.startStall !== undefined), "the page stalled while it mixed");
        await page.evaluate(() => window.__sync.stallPage(10, 300, 2000));
        await page.waitForFunction(() => window.__sync.refreshes.length > 0 &&
                                          window.__sync.refreshes.at(-1)[0] > window.__sync.stalls.at(-1)[1] + 500,
                                   null, { timeout: 30000 });
        const record = await takeRecord(page);
        assert.equal(record.stalls.length, 10);
        for (const [from, to] of record.stalls)
            assert.ok(to - from >= 300, "each stall held the page for 300 ms");
        const gaps = soundGaps(record);
        console.log(`gaps in the sound: ${gaps.length}` +
                    (gaps.length ? ` (${gaps.map(g => `${(g.seconds * 1000).toFixed(0)} ms at ${g.at.toFixed(1)} s`).join(", ")})` : ""));
        assert.deepEqual(gaps, [], "no gap in the sound");

        const heard = hearing(record);
        const interval = refreshInterval(record);
        const after = [];
        for (const [, end] of record.stalls) {
            const first = record.refreshes.findIndex(([time]) => time > end);
            assert.ok(first > 0 && first + 8 <= record.refreshes.length, "frames came after the stall");
            // The first frame after a stall was composed before it ended; from
            // the second on, every frame presented on time shows the row heard.
            const steps = [];
            for (let i = first + 1; i < first + 8; ++i) {
                if (!onTime(record, i, interval)) continue;
                const [time, position] = record.refreshes[i];
                steps.push(inStep(record, rows, heard, time, position, interval, P95_GOAL_MS));
            }
            after.push(steps);
            const [time, position] = record.refreshes[first + 1];
            const start = heard(rows.get(position));
            console.log(`after the stall ending at ${end.toFixed(0)} ms: frame at ${time.toFixed(0)} ms shows ` +
                        `${position}, heard from ${start === null ? "?" : start.toFixed(0)} ms; in step: ${steps.join(" ")}`);
        }
        for (const steps of after) {
            assert.ok(steps.length >= 4, "frames came on time after the stall");
            assert.ok(steps.every(Boolean), "the picture is back in step within two frames of each stall");
        }
        assert.deepEqual(page.consoleErrors, [], "no console error");
    },

    // A stall of the page across the music's step from the opening to the
    // panorama (MusicPosition 200, 30.5 s into the song): the frames after it
    // show the panorama at the moment being heard, its motion counted from
    // where the music crossed, as the frame renderer draws that moment.
    async boundary(browser, url) {
        const page = await startRecorded(browser, url);
        await waitForPosition(page, 163, 90000);  // the opening's last row
        await page.evaluate(() => {
            const from = performance.now();
            while (performance.now() - from < 1000) { /* the page is busy */ }
            window.__sync.stalls.push([from, performance.now()]);
        });
        // Two frames after the stall, the picture is held still (the program
        // waits at its next refresh, the canvas showing the frame before).
        await page.waitForFunction(() => {
            const sync = window.__sync;
            return sync.refreshes.filter(([time]) => time > sync.stalls[0][1]).length >= 2;
        }, null, { timeout: 10000, polling: "raf" });
        await page.evaluate(() => { ceremony.stats.hold = true; });
        const held = await page.evaluate(() => window.__sync.refreshes.length);
        await page.waitForFunction(n => window.__sync.refreshes.length > n, held, { timeout: 10000 });
        const picture = await page.evaluate(() =>
            document.getElementById("canvas").toDataURL("image/png").replace(/^data:image\/png;base64,/, ""));
        const record = await takeRecord(page);
        const [time, position] = record.refreshes.at(-1);
        const song = sampleHeardAt(record, time + refreshInterval(record) / 2) / OUTPUT_RATE;
        assert.ok(position >= 200 && position < 300, `the picture is in the panorama, as the music (${position})`);
        const steps = [-1.2, -0.8, -0.5, -0.3, -0.1, -0.05, 0, 0.05, 0.1, 0.3];
        const distances = await pictureDistances(page, Buffer.from(picture, "base64"), referenceFrames(steps.map(s => song + s)));
        const best = steps[distances.indexOf(Math.min(...distances))];
        console.log(`after the stall: MusicPosition ${position}, heard ${song.toFixed(2)} s into the song; distances from the ` +
                    `frame renderer's pictures at ${steps.map((s, i) => `${s >= 0 ? "+" : ""}${s} s: ${distances[i].toFixed(2)}`).join(", ")}`);
        // (the closest picture is not quite the canvas: the renderer starts the
        // scene at its first frame after the step, up to a frame later)
        const closest = Math.min(...distances);
        const away = Math.min(...distances.filter((d, i) => Math.abs(steps[i]) >= 0.3));
        assert.ok(closest < 8 && closest * 1.5 < away, `the canvas matches the frame renderer's picture (${closest.toFixed(2)})`);
        assert.ok(Math.abs(best) <= 0.1, `the picture shows the moment heard (best match ${best} s from it)`);
        assert.deepEqual(page.consoleErrors, [], "no console error");
    },

    // Escape ends the show and its sound at once: the program itself stops
    // every buffer still to be heard, before the page closes its audio.
    async silence(browser, url) {
        const page = await startRecorded(browser, url);
        await waitForPosition(page, 20, 60000);
        await page.keyboard.down("Escape");
        await page.waitForFunction(() => ceremony.state !== "playing", null, { timeout: 10000 });
        await page.keyboard.up("Escape");
        assert.equal(await page.evaluate(() => ceremony.status), 0);
        const result = await page.evaluate(() => {
            const sync = window.__sync;
            const context = sync.context;
            const closedAt = sync.closedAt === undefined ? Infinity : sync.closedAt;
            const until = sync.closedAt === undefined ? context.currentTime : sync.closedAtContextTime;
            const pending = sync.recent.filter(s => s.startedAt + s.buffer.duration > until);
            return { pending: pending.length, stopped: pending.filter(s => s.stoppedAt !== undefined && s.stoppedAt <= closedAt).length };
        });
        console.log(`after Escape: ${result.pending} buffers still to be heard, ${result.stopped} of them stopped by the program ` +
                    `before the page closed its audio`);
        assert.ok(result.pending > 0, "sound was queued when the show ended");
        assert.equal(result.stopped, result.pending, "every queued buffer stopped at once");
    },

    // The page's sound over the song's first 30 s equals the module
    // renderer's, sample for sample, scheduled back to back.
    async samples(browser, url) {
        const seconds = 30;
        const page = await startRecorded(browser, url, true);
        await page.waitForFunction(n => window.__sync.samples.reduce((sum, b) => sum + b.length, 0) >= n,
                                   seconds * OUTPUT_RATE, { timeout: 90000, polling: 100 });
        const record = await takeRecord(page);
        const played = Buffer.from(await page.evaluate(() => {
            let text = "";
            for (const bytes of window.__sync.samples) for (const b of bytes) text += String.fromCharCode(b);
            return btoa(text);
        }), "base64");
        await page.close();

        const folder = mkdtempSync(join(tmpdir(), "ceremony-samples-"));
        let expected;
        try {
            const file = join(folder, "song.wav");
            execFileSync(options.modrender, ["-b", "8", "-t", String(seconds + 1), "-o", file, options.module], { stdio: "ignore" });
            const wav = readFileSync(file);
            const data = wav.indexOf("data", 12);
            assert.ok(data > 0, "modrender wrote a WAV file");
            expected = wav.subarray(data + 8);
        } finally {
            rmSync(folder, { recursive: true, force: true });
        }
        const count = seconds * OUTPUT_RATE;
        assert.ok(played.length >= count && expected.length >= count);
        let first = -1;
        for (let i = 0; i < count && first < 0; ++i) if (played[i] !== expected[i]) first = i;
        console.log(`${count} samples compared; first difference: ${first < 0 ? "none" : first}`);
        assert.equal(first, -1, "the page plays modrender's samples");
        assert.deepEqual(soundGaps(record).filter(g => g.at < seconds), [], "scheduled back to back");
    },
};

await runCases(cases);
