// Browser tests of the show's web page: Playwright drives Debian's chromium,
// headless, against the page served by python3's http.server on 127.0.0.1.
//
//   node web_test.mjs <case> --page DIR --framerender PATH --modrender PATH --module PATH
//
// Cases: picture, rates, stopping, autostart, failures, whole-show.
// The frame renderer (tools/framerender) and the module renderer
// (tools/modrender) are the independent references: the first for what the
// canvas must show at a moment of the song, the second for when the song
// reaches each MusicPosition.

import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";

const CLOSING_LINE = "KKkkkKKosmikkkk kkKkdividev Kkkkolways KKides Kkonwards.";
const TICKS_PER_SECOND = 44.1;

function parseArguments(argv) {
    const options = { case: argv[0] };
    for (let i = 1; i < argv.length; i += 2) options[argv[i].replace(/^--/, "")] = argv[i + 1];
    for (const key of ["page", "framerender", "modrender", "module"])
        if (!options[key]) throw new Error(`missing --${key}`);
    return options;
}
const options = parseArguments(process.argv.slice(2));

// --- the page on 127.0.0.1 --------------------------------------------------

async function servePage(directory) {
    try {
        readFileSync(join(directory, "index.html"));
    } catch {
        throw new Error(`no page in ${directory}: build it with scripts/web.sh`);
    }
    const server = spawn("python3", ["-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", directory, "0"],
                         { stdio: ["ignore", "pipe", "pipe"] });
    const port = await new Promise((resolve, reject) => {
        let text = "";
        const timer = setTimeout(() => reject(new Error("the web server did not start")), 10000);
        server.stdout.on("data", chunk => {
            text += chunk;
            const match = /port (\d+)/.exec(text);
            if (match) {
                clearTimeout(timer);
                resolve(Number(match[1]));
            }
        });
        server.on("exit", code => reject(new Error(`the web server ended (${code})`)));
    });
    server.stderr.resume();  // its request log
    return { url: `http://127.0.0.1:${port}/`, stop: () => process.kill(server.pid) };
}

async function launchBrowser() {
    return chromium.launch({
        executablePath: "/usr/bin/chromium",
        args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required"],
    });
}

// A page whose console errors, page errors and console lines are kept.
async function openPage(browser, url, viewport = { width: 640, height: 480 }) {
    const page = await browser.newPage({ viewport });
    page.consoleErrors = [];
    page.consoleLines = [];
    page.on("console", message => {
        page.consoleLines.push(message.text());
        if (message.type() === "error") page.consoleErrors.push(message.text());
    });
    page.on("pageerror", error => page.consoleErrors.push(String(error)));
    await page.goto(url);
    return page;
}

async function clickToStart(page) {
    await page.waitForSelector("#start:not([hidden])", { timeout: 15000 });
    const text = await page.locator("#start").innerText();
    assert.match(text, /Ceremony/, "the start screen names the show");
    assert.match(text, /click to start/, "the start screen says how to start");
    await page.click("#start");
    await page.waitForFunction(() => ceremony.stats && ceremony.stats.frames > 0, null, { timeout: 15000 });
}

const readState = page => page.evaluate(() => ({
    state: ceremony.state,
    position: ceremony.musicPosition(),
    frames: ceremony.stats ? ceremony.stats.frames : 0,
    audioCallbacks: ceremony.stats ? ceremony.stats.audioCallbacks : 0,
    now: performance.now(),
}));

async function waitForPosition(page, position, timeout) {
    // (before the first row the MusicPosition is -37, read unsigned: huge)
    await page.waitForFunction(p => { const m = ceremony.musicPosition(); return m !== null && m >= p && m < 100000; },
                               position, { timeout, polling: 10 });
}

// Holds a key or the left button for a tenth of a second, as a viewer does:
// the show looks at them once per frame.
async function holdKey(page, key) {
    await page.keyboard.down(key);
    await page.waitForTimeout(100);
    await page.keyboard.up(key);
}
async function holdLeftButton(page, x, y) {
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.waitForTimeout(100);
    await page.mouse.up();
}

async function expectClosing(page) {
    await page.waitForFunction(() => ceremony.state === "ended", null, { timeout: 10000 });
    assert.equal(await page.locator("#closing-line").innerText(), CLOSING_LINE);
    assert.ok(await page.locator("#again").isVisible(), "the page offers to play again");
    assert.ok(page.consoleLines.some(line => line.includes(CLOSING_LINE)), "the closing line is on the console");
    assert.equal(await page.evaluate(() => ceremony.status), 0);
}

// --- the references -----------------------------------------------------------

// When the song reaches each MusicPosition, from modrender -p.
function positionTable() {
    const text = execFileSync(options.modrender, ["-p", "-o", "/dev/null", options.module], { encoding: "utf8" });
    const seconds = new Map();
    for (const line of text.split("\n")) {
        const fields = line.trim().split(/\s+/);
        if (fields.length === 4 && !seconds.has(Number(fields[1]))) seconds.set(Number(fields[1]), Number(fields[0]));
    }
    assert.ok(seconds.size > 1000 && seconds.has(2357), "modrender printed the song's positions");
    return seconds;
}

// The frame renderer's pictures (640 x 480 as presented) at these song times.
function referenceFrames(times) {
    const folder = mkdtempSync(join(tmpdir(), "ceremony-web-"));
    try {
        return times.map((t, i) => {
            const file = join(folder, `frame_${i}.png`);
            execFileSync(options.framerender, ["-t", t.toFixed(3), "--presented", "-o", file], { stdio: "ignore" });
            return readFileSync(file).toString("base64");
        });
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

// Mean absolute difference per colour channel (0..255) between a picture and
// each reference, both brought down to width x height by the browser's own
// smoothing, so a scaled canvas compares as well as an unscaled one.
async function pictureDistances(page, screenshot, references, width = 160, height = 120) {
    return page.evaluate(async ({ shot, refs, width, height }) => {
        async function pixels(base64) {
            const blob = await (await fetch("data:image/png;base64," + base64)).blob();
            const bitmap = await createImageBitmap(blob);
            const canvas = new OffscreenCanvas(width, height);
            const context = canvas.getContext("2d");
            context.imageSmoothingEnabled = true;
            context.imageSmoothingQuality = "high";
            context.drawImage(bitmap, 0, 0, width, height);
            return context.getImageData(0, 0, width, height).data;
        }
        const a = await pixels(shot);
        const result = [];
        for (const ref of refs) {
            const b = await pixels(ref);
            let sum = 0;
            for (let i = 0; i < a.length; i += 4)
                sum += Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]);
            result.push(sum / (a.length / 4 * 3));
        }
        return result;
    }, { shot: screenshot.toString("base64"), refs: references, width, height });
}

// The canvas at a known MusicPosition against the frame renderer's pictures
// of the moments around it: the best one must match closely, lie within the
// timing slack, and be far closer than the pictures of other moments. The
// canvas and the MusicPosition are read together, between two frames.
async function checkPictureAt(page, table, position, label) {
    await waitForPosition(page, position, 60000);
    const taken = await page.evaluate(() => ({
        position: ceremony.musicPosition(),
        picture: document.getElementById("canvas").toDataURL("image/png").replace(/^data:image\/png;base64,/, ""),
    }));
    const at = table.get(taken.position);
    const times = [];
    for (let t = at - 0.8; t <= table.get(taken.position + 1) + 0.3; t += 0.05) times.push(t);
    const away = [at - 12, at + 12];  // other moments of the show
    const distances = await pictureDistances(page, Buffer.from(taken.picture, "base64"),
                                             referenceFrames([...times, ...away]));
    const near = distances.slice(0, times.length);
    const best = Math.min(...near);
    const bestTime = times[near.indexOf(best)];
    const far = Math.min(...distances.slice(times.length));
    console.log(`${label}: MusicPosition ${taken.position} (${at.toFixed(2)} s into the song), best match at ` +
                `${bestTime.toFixed(2)} s (distance ${best.toFixed(2)}), other moments ${far.toFixed(2)}`);
    assert.ok(best < 4, `${label}: the canvas matches the frame renderer's picture (distance ${best.toFixed(2)})`);
    assert.ok(best * 4 < far, `${label}: the match is closer than other moments of the show (${best.toFixed(2)} vs ${far.toFixed(2)})`);
    return taken;
}

// A screenshot of the page shows the canvas scaled to fit, sharp, with black
// around it: the picture is held still between two frames while it is taken.
async function checkScaledScreenshot(page, viewport, expectedBox) {
    await page.setViewportSize(viewport);
    await page.evaluate(() => { ceremony.stats.hold = true; });
    await page.waitForTimeout(100);
    const box = await page.locator("#canvas").boundingBox();
    assert.deepEqual([box.x, box.y, box.width, box.height], expectedBox, "the canvas fits the window, aspect kept");
    const canvasPicture = await page.evaluate(() =>
        document.getElementById("canvas").toDataURL("image/png").replace(/^data:image\/png;base64,/, ""));
    const shot = await page.screenshot();
    const black = await page.evaluate(async () => {
        const canvas = new OffscreenCanvas(640, 480);
        const context = canvas.getContext("2d");
        context.fillRect(0, 0, 640, 480);
        const blob = await canvas.convertToBlob();
        const bytes = new Uint8Array(await blob.arrayBuffer());
        let text = "";
        for (const b of bytes) text += String.fromCharCode(b);
        return btoa(text);
    });
    // Coarse (40 x 30): pixelated scaling by other than whole numbers repeats
    // some of the dark odd lines and not others, which shifts the brightness
    // of small areas a little (scaling down would drop some of them).
    const [distance, fromBlack] = await pictureDistances(page, await page.locator("#canvas").screenshot(),
                                                         [canvasPicture, black], 40, 30);
    await page.evaluate(() => { ceremony.stats.hold = false; });
    console.log(`scaled to ${expectedBox[2]} x ${expectedBox[3]}: distance ${distance.toFixed(2)} from the canvas's picture, ` +
                `${fromBlack.toFixed(2)} from black`);
    assert.ok(distance < 6 && distance * 2 < fromBlack, `the scaled canvas shows the picture (distance ${distance.toFixed(2)})`);
    // Black around: the page outside the canvas.
    const outside = await page.evaluate(async ({ shot, box }) => {
        const bitmap = await createImageBitmap(await (await fetch("data:image/png;base64," + shot)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext("2d");
        context.drawImage(bitmap, 0, 0);
        let brightest = 0;
        // (the full-screen button sits at the bottom right, on the black)
        const strips = box.x > 0 ? [[0, 0, box.x, bitmap.height], [box.x + box.width, 0, box.x, bitmap.height / 2]]
                                 : [[0, 0, bitmap.width, box.y], [0, box.y + box.height, bitmap.width / 2, box.y]];
        for (const [x, y, w, h] of strips) {
            const data = context.getImageData(x, y, w, h).data;
            for (let i = 0; i < data.length; i += 4) brightest = Math.max(brightest, data[i], data[i + 1], data[i + 2]);
        }
        return brightest;
    }, { shot: shot.toString("base64"), box });
    assert.equal(outside, 0, "black around the picture");
    const look = await page.evaluate(() => getComputedStyle(document.getElementById("canvas")).imageRendering);
    assert.equal(look, "pixelated", "sharp pixels");
}

// --- the cases ----------------------------------------------------------------

const cases = {
    // The start screen, no console error, the opening and a later scene as
    // the frame renderer draws them, the canvas fitted with black around it.
    async picture(browser, url) {
        const table = positionTable();
        const page = await openPage(browser, url);
        await clickToStart(page);
        await checkPictureAt(page, table, 20, "opening");
        await checkScaledScreenshot(page, { width: 1000, height: 600 }, [100, 0, 800, 600]);
        await checkPictureAt(page, table, 204, "panorama");
        await checkScaledScreenshot(page, { width: 1280, height: 1200 }, [0, 120, 1280, 960]);
        assert.equal((await readState(page)).state, "playing");
        assert.deepEqual(page.consoleErrors, [], "no console error");
    },

    // The MusicPosition at the song's rate, the audio callback running, frames coming.
    async rates(browser, url) {
        const table = positionTable();
        const page = await openPage(browser, url);
        await clickToStart(page);
        // Measured between two changes of the MusicPosition, so a row's length does not blur it.
        const edge = async position => { await waitForPosition(page, position, 30000); return readState(page); };
        const first = await edge((await readState(page)).position + 4);
        const last = await edge(first.position + 36);
        const real = (last.now - first.now) / 1000;
        const song = table.get(last.position) - table.get(first.position);
        const ticksPerSecond = song * TICKS_PER_SECOND / real;
        const callbacksPerSecond = (last.audioCallbacks - first.audioCallbacks) / real;
        const framesPerSecond = (last.frames - first.frames) / real;
        console.log(`over ${real.toFixed(2)} s: ${ticksPerSecond.toFixed(2)} replay ticks/s, ` +
                    `${callbacksPerSecond.toFixed(2)} audio callbacks/s, ${framesPerSecond.toFixed(1)} frames/s`);
        assert.ok(Math.abs(ticksPerSecond / TICKS_PER_SECOND - 1) <= 0.05, `replay ticks at 44.1 a second (${ticksPerSecond})`);
        // 2048-sample buffers at 44100 Hz: 21.5 a second.
        assert.ok(Math.abs(callbacksPerSecond / (44100 / 2048) - 1) <= 0.1, `audio callbacks (${callbacksPerSecond}/s)`);
        assert.ok(framesPerSecond >= 50, `frames keep coming (${framesPerSecond}/s)`);
        assert.deepEqual(page.consoleErrors, [], "no console error");
    },

    // The start click and full screen do not stop the show; Escape and a
    // left click do, each with the closing line, and the page plays again.
    async stopping(browser, url) {
        const page = await openPage(browser, url);
        await clickToStart(page);
        await page.waitForTimeout(1500);
        const playing = await readState(page);
        assert.equal(playing.state, "playing", "the start click does not end the show");
        assert.ok(playing.frames > 30);

        // Full screen: the F key and the button toggle it; neither ends the show.
        const fullScreen = () => page.evaluate(() => document.fullscreenElement !== null);
        for (const [toggle, expected] of [["f", true], ["f", false], ["button", true], ["button", false]]) {
            if (toggle === "f") await page.keyboard.press("f");
            else await page.click("#fullscreen");
            await page.waitForTimeout(300);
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
        const context = await browser.newContext();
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

    // The whole show, ending by itself at the music's freeze.
    async "whole-show"(browser, url) {
        const table = positionTable();
        const page = await openPage(browser, url);
        await clickToStart(page);
        const started = await readState(page);
        await page.waitForFunction(() => ceremony.state !== "playing", null, { timeout: 300000, polling: 500 });
        await expectClosing(page);
        const stats = await page.evaluate(() => ({ frames: ceremony.stats.frames, endedAt: ceremony.stats.endedAt }));
        const seconds = (stats.endedAt - started.now) / 1000;
        const songSeconds = table.get(2357);
        console.log(`played ${seconds.toFixed(1)} s (the song freezes at ${songSeconds.toFixed(1)} s), ${stats.frames} frames`);
        assert.ok(Math.abs(seconds - songSeconds) < 3, "the show lasts as long as its song");
        assert.ok(stats.frames / seconds >= 50, "frames kept coming");
        assert.deepEqual(page.consoleErrors, [], "no console error");
    },
};

const run = cases[options.case];
if (!run) {
    console.error(`unknown case ${options.case}; cases: ${Object.keys(cases).join(", ")}`);
    process.exit(2);
}
const server = await servePage(options.page);
const browser = await launchBrowser();
try {
    await run(browser, server.url);
    console.log(`web ${options.case}: passed`);
} catch (error) {
    console.error(`web ${options.case}: FAILED\n${error.stack || error}`);
    process.exitCode = 1;
} finally {
    await browser.close();
    server.stop();
}
