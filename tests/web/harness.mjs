// What the browser tests of the show's web page share: the page served by
// python3's http.server on 127.0.0.1, Debian's chromium driven by Playwright,
// the page's state as the tests read it, and the independent references:
// the frame renderer (tools/framerender) for what the canvas must show at a
// moment of the song, the module renderer (tools/modrender) for when the song
// reaches each MusicPosition.
//
// A test script defines its cases and hands them to runCases:
//   node <script>.mjs <case> --page DIR --framerender PATH --modrender PATH --module PATH

import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";

export const CLOSING_LINE = "KKkkkKKosmikkkk kkKkdividev Kkkkolways KKides Kkonwards.";
export const TICKS_PER_SECOND = 44.1;

function parseArguments(argv) {
    const options = { case: argv[0] };
    for (let i = 1; i < argv.length; i += 2) options[argv[i].replace(/^--/, "")] = argv[i + 1];
    for (const key of ["page", "framerender", "modrender", "module"])
        if (!options[key]) throw new Error(`missing --${key}`);
    return options;
}
export const options = parseArguments(process.argv.slice(2));

// --- the page on 127.0.0.1 --------------------------------------------------

export async function servePage(directory) {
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

export async function launchBrowser() {
    return chromium.launch({
        executablePath: "/usr/bin/chromium",
        args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required"],
    });
}

// A page whose console errors, page errors and console lines are kept.
export async function openPage(browser, url, viewport = { width: 640, height: 480 }) {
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

export async function clickToStart(page) {
    await page.waitForSelector("#start:not([hidden])", { timeout: 15000 });
    const text = await page.locator("#start").innerText();
    assert.match(text, /Ceremony/, "the start screen names the show");
    assert.match(text, /click to start/, "the start screen says how to start");
    await page.click("#start");
    await page.waitForFunction(() => ceremony.stats && ceremony.stats.frames > 0, null, { timeout: 15000 });
}

export const readState = page => page.evaluate(() => ({
    state: ceremony.state,
    position: ceremony.musicPosition(),
    frames: ceremony.stats ? ceremony.stats.frames : 0,
    audioCallbacks: ceremony.stats ? ceremony.stats.audioCallbacks : 0,
    now: performance.now(),
}));

export async function waitForPosition(page, position, timeout) {
    // (before the first row the MusicPosition is -37, read unsigned: huge)
    await page.waitForFunction(p => { const m = ceremony.musicPosition(); return m !== null && m >= p && m < 100000; },
                               position, { timeout, polling: 10 });
}

// Holds a key or the left button for a tenth of a second, as a viewer does:
// the show looks at them once per frame.
export async function holdKey(page, key) {
    await page.keyboard.down(key);
    await page.waitForTimeout(100);
    await page.keyboard.up(key);
}
export async function holdLeftButton(page, x, y) {
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.waitForTimeout(100);
    await page.mouse.up();
}

export async function expectClosing(page) {
    await page.waitForFunction(() => ceremony.state === "ended", null, { timeout: 10000 });
    assert.equal(await page.locator("#closing-line").innerText(), CLOSING_LINE);
    assert.ok(await page.locator("#again").isVisible(), "the page offers to play again");
    assert.ok(page.consoleLines.some(line => line.includes(CLOSING_LINE)), "the closing line is on the console");
    assert.equal(await page.evaluate(() => ceremony.status), 0);
}

// --- the references -----------------------------------------------------------

// When the song reaches each MusicPosition, from modrender -p.
export function positionTable() {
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
export function referenceFrames(times) {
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
export async function pictureDistances(page, screenshot, references, width = 160, height = 120) {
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
export async function checkPictureAt(page, table, position, label) {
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
export async function checkScaledScreenshot(page, viewport, expectedBox) {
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

// --- running one case ------------------------------------------------------------

// Runs the case named on the command line with a fresh server and browser,
// both stopped whatever happens (a browser that fails to launch included).
export async function runCases(cases) {
    const run = cases[options.case];
    if (!run) {
        console.error(`unknown case ${options.case}; cases: ${Object.keys(cases).join(", ")}`);
        process.exit(2);
    }
    let server = null;
    let browser = null;
    try {
        server = await servePage(options.page);
        browser = await launchBrowser();
        await run(browser, server.url);
        console.log(`web ${options.case}: passed`);
    } catch (error) {
        console.error(`web ${options.case}: FAILED\n${error.stack || error}`);
        process.exitCode = 1;
    } finally {
        if (browser) await browser.close().catch(() => {});
        if (server) server.stop();
    }
}
