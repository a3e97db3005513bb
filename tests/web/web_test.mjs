// Browser tests of the show's web page: the picture, the rates, stopping,
// autostart, what a viewer sees go wrong, and the whole show (harness.mjs
// serves the page and drives chromium).
//
//   node web_test.mjs <case> --page DIR --framerender PATH --modrender PATH --module PATH
//
// Cases: picture, rates, stopping, autostart, failures, whole-show.

import assert from "node:assert/strict";
import {
    TICKS_PER_SECOND, captureFrames, checkFramesExactly, checkScaledScreenshot, clickToStart, expectClosing,
    holdKey, holdLeftButton, openPage, positionTable, readState, runCases, waitForPosition,
} from "./harness.mjs";

// Frames of every scene the browser must draw exactly as framerender does
// from their records: each scene, and in it the stretches that draw
// differently (fades, dissolves that read the clock, the smear, the beat's
// caption and shakes, the title and the finale's dissolve).
const EARLY_FRAMES = [
    { label: "opening fading in", scene: 1, maxD: 209 },
    { label: "opening with the beat caption", scene: 1, minD: 210, beats: [7, 15] },
    { label: "panorama", scene: 2 },
];
const SHOW_FRAMES = [
    ...EARLY_FRAMES,
    { label: "opening fading out", scene: 1, positions: [121, 199] },
    { label: "panorama with a caption", scene: 2, positions: [300, 399] },
    { label: "zoom dissolving in", scene: 3, maxD: 255 },
    { label: "zoom with its caption", scene: 3, minD: 500, positions: [600, 800] },
    { label: "zoom smeared", scene: 3, positions: [801, 809] },
    { label: "beach dissolving in", scene: 4, maxD: 255 },
    { label: "beach fading out", scene: 4, positions: [1431, 1499] },
    { label: "credits", scene: 5, minD: 128 },
    { label: "finale dissolving in", scene: 6, maxD: 209 },
    { label: "finale with its title", scene: 6, minD: 800, maxD: 1680 },
    { label: "finale's shaken dissolve", scene: 6, minD: 1681 },
    { label: "shake", scene: 7 },
    { label: "dissolve", scene: 8 },
];

// --- the cases ----------------------------------------------------------------

const cases = {
    // The start screen, no console error, frames of the opening and the
    // panorama exactly as framerender draws them from their records, the
    // canvas fitted with black around it.
    async picture(browser, url) {
        const page = await openPage(browser, url);
        await clickToStart(page);
        // (scaled by 1.25 the dark odd lines repeat unevenly: compared while
        // the picture is the opening's soft one)
        const opening = await captureFrames(page, EARLY_FRAMES.filter(f => f.scene === 1), 60000);
        await checkScaledScreenshot(page, { width: 1000, height: 600 }, [100, 0, 800, 600]);
        const panorama = await captureFrames(page, EARLY_FRAMES.filter(f => f.scene === 2), 60000);
        await checkScaledScreenshot(page, { width: 1280, height: 1200 }, [0, 120, 1280, 960]);
        checkFramesExactly([...opening, ...panorama]);
        assert.equal((await readState(page)).state, "playing");
        assert.deepEqual(page.consoleErrors, [], "no console error");
    },

    // The MusicPosition at the song's rate, the audio callback running, frames
    // coming. Each end of the span is read in the page at the moment the
    // MusicPosition changes; over 100 rows (about 14 s) the audio callbacks'
    // 46 ms steps stay within a few tenths of a per cent.
    async rates(browser, url) {
        const table = positionTable();
        const page = await openPage(browser, url);
        await clickToStart(page);
        const first = await waitForPosition(page, (await readState(page)).position + 4, 30000);
        const last = await waitForPosition(page, first.position + 100, 60000);
        const real = (last.now - first.now) / 1000;
        const song = table.get(last.position) - table.get(first.position);
        const ticksPerSecond = song * TICKS_PER_SECOND / real;
        const callbacksPerSecond = (last.audioCallbacks - first.audioCallbacks) / real;
        const framesPerSecond = (last.frames - first.frames) / real;
        console.log(`MusicPosition ${first.position} to ${last.position} over ${real.toFixed(3)} s: ` +
                    `${ticksPerSecond.toFixed(3)} replay ticks/s, ${callbacksPerSecond.toFixed(3)} audio callbacks/s, ` +
                    `${framesPerSecond.toFixed(1)} frames/s`);
        assert.ok(Math.abs(ticksPerSecond / TICKS_PER_SECOND - 1) <= 0.015, `replay ticks at 44.1 a second (${ticksPerSecond})`);
        // 2048-sample buffers at 44100 Hz: 21.5 a second.
        assert.ok(Math.abs(callbacksPerSecond / (44100 / 2048) - 1) <= 0.015, `audio callbacks (${callbacksPerSecond}/s)`);
        assert.ok(framesPerSecond >= 50, `frames keep coming (${framesPerSecond}/s)`);
        assert.deepEqual(page.consoleErrors, [], "no console error");
    },

    // The start click and full screen do not stop the show; Escape and a
    // left click do, each with the closing line, and the page plays again.
    async stopping(browser, url) {
        const page = await openPage(browser, url);
        await clickToStart(page);
        await page.waitForFunction(() => ceremony.stats.frames > 30, null, { timeout: 30000 });
        assert.equal((await readState(page)).state, "playing", "the start click does not end the show");

        // Full screen: the F key and the button toggle it; neither ends the show.
        const fullScreen = () => page.evaluate(() => document.fullscreenElement !== null);
        for (const [toggle, expected] of [["f", true], ["f", false], ["button", true], ["button", false]]) {
            if (toggle === "f") await page.keyboard.press("f");
            else {
                await page.mouse.move(10, 10);  // a moving mouse shows the controls
                await page.mouse.move(40, 40, { steps: 3 });
                await page.click("#fullscreen");
            }
            await page.waitForFunction(on => (document.fullscreenElement !== null) === on, expected, { timeout: 10000 })
                .catch(() => {});
            assert.equal(await fullScreen(), expected, `full screen after ${toggle}`);
        }
        assert.equal((await readState(page)).state, "playing", "full screen does not end the show");

        await holdKey(page, "Escape");
        await expectClosing(page);

        await page.click("#again");
        await page.waitForFunction(() => ceremony.state === "playing" && ceremony.stats.frames > 10, null, { timeout: 15000 });
        page.consoleLines.length = 0;
        const box = await page.locator("#canvas").boundingBox();
        await holdLeftButton(page, box.x + box.width / 2, box.y + box.height / 2);
        await expectClosing(page);
        assert.deepEqual(page.consoleErrors, [], "no console error");
    },

    // ?autostart: the picture without a click.
    async autostart(browser, url) {
        const page = await openPage(browser, url + "?autostart");
        await page.waitForFunction(() => ceremony.stats && ceremony.stats.frames > 30, null, { timeout: 15000 });
        assert.equal(await page.locator("#start").isVisible(), false);
        assert.equal((await readState(page)).state, "playing");
        assert.deepEqual(page.consoleErrors, [], "no console error");
    },

    // What a viewer sees go wrong: a clear message, never a blank page.
    async failures(browser, url) {
        const message = async page => {
            await page.waitForSelector("#message:not([hidden])", { timeout: 15000 });
            return page.locator("#message-text").innerText();
        };
        // (no service worker: its cache would hide the missing files)
        const context = await browser.newContext({ serviceWorkers: "block" });
        // No WebAssembly.
        let page = await context.newPage();
        await page.addInitScript(() => { delete window.WebAssembly; });
        await page.goto(url);
        assert.match(await message(page), /cannot run WebAssembly/);
        await page.close();
        // No sound output: the program's own "Music device failure."
        page = await context.newPage();
        await page.addInitScript(() => { delete window.AudioContext; delete window.webkitAudioContext; });
        await page.goto(url);
        await page.waitForSelector("#start:not([hidden])");
        await page.click("#start");
        assert.match(await message(page), /^Music device failure\./);
        assert.ok(await page.locator("#retry").isVisible());
        await page.close();
        // The program's code cannot be fetched.
        page = await context.newPage();
        await page.route("**/ceremony.wasm", route => route.fulfill({ status: 404, body: "not here" }));
        await page.goto(url);
        await page.waitForSelector("#start:not([hidden])");
        await page.click("#start");
        assert.match(await message(page), /could not be loaded/);
        await page.close();
        // The script itself missing.
        page = await context.newPage();
        await page.route("**/ceremony.js", route => route.fulfill({ status: 404, body: "not here" }));
        await page.goto(url);
        assert.match(await message(page), /ceremony\.js\) could not be loaded/);
        await context.close();
    },

    // The whole show, ending by itself at the music's freeze, with frames of
    // all eight scenes exactly as framerender draws them from their records.
    // It runs beside other tests, so nothing here is timed by the wall clock:
    // the end is checked against the sound the program made (its audio
    // callbacks, 2048 samples each), which a busy machine delays but does not
    // lengthen.
    async "whole-show"(browser, url) {
        const table = positionTable();
        const page = await openPage(browser, url);
        await clickToStart(page);
        const started = await readState(page);
        const captured = await captureFrames(page, SHOW_FRAMES, 300000);
        await page.waitForFunction(() => ceremony.state !== "playing", null, { timeout: 300000, polling: 500 });
        await expectClosing(page);
        const stats = await page.evaluate(() => ({
            frames: ceremony.stats.frames, endedAt: ceremony.stats.endedAt, audioCallbacks: ceremony.stats.audioCallbacks,
        }));
        const seconds = (stats.endedAt - started.now) / 1000;
        const soundSeconds = stats.audioCallbacks * 2048 / 44100;
        const songSeconds = table.get(2357);
        console.log(`the show made ${soundSeconds.toFixed(2)} s of sound (the song freezes at ${songSeconds.toFixed(2)} s) ` +
                    `and presented ${stats.frames} frames in ${seconds.toFixed(1)} s`);
        checkFramesExactly(captured);
        // Ended at the freeze: the sound reached it, and no more than the
        // sound mixed ahead of the output went past it: the page's queue, a
        // second ahead of the audio clock (QUEUE_SECONDS in
        // src/sound/sound_device_web.cpp), topped up a whole 2048-sample
        // buffer at a time, plus the output's latency (42 ms in headless
        // Chromium) and the frames a busy machine takes to see the end, for
        // which the queue goes on being topped up: a quarter of a second.
        const queuedSeconds = 1.0 + 2 * 2048 / 44100 + 0.25;
        assert.ok(soundSeconds >= songSeconds - 0.05 && soundSeconds <= songSeconds + queuedSeconds,
                  `the show ends where its song freezes (${soundSeconds.toFixed(2)} s of sound)`);
        assert.ok(stats.frames / seconds >= 30, "frames kept coming");
        assert.deepEqual(page.consoleErrors, [], "no console error");
    },
};

await runCases(cases);
