// What the browser tests of the show's web page share: the page served on
// 127.0.0.1 (serve.mjs), Debian's chromium driven by Playwright, the page's
// state as the tests read it, and the independent references: the frame
// renderer (tools/framerender), which draws again the very frames the page
// presented from their records, and the module renderer (tools/modrender) for
// when the song reaches each MusicPosition.
//
// Nothing here waits a fixed time: every wait is for a state of the page,
// and the times a test compares are taken inside the page, in the same
// moment as the state they belong to.
//
// A test script defines its cases and hands them to runCases:
//   node <script>.mjs <case> --page DIR --framerender PATH --modrender PATH --module PATH

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { inflateSync } from "node:zlib";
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

// --- the page on 127.0.0.1 (serve.mjs: cross-origin isolated) ----------------

import { servePage } from "./serve.mjs";
export { servePage };

export async function launchBrowser() {
    return chromium.launch({
        executablePath: "/usr/bin/chromium",
        args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required"],
    });
}

// Keeps a page's console lines (consoleLines), and its console errors and
// page errors (consoleErrors).
export function keepConsole(page) {
    page.consoleErrors = [];
    page.consoleLines = [];
    page.on("console", message => {
        page.consoleLines.push(message.text());
        if (message.type() === "error") page.consoleErrors.push(message.text());
    });
    page.on("pageerror", error => page.consoleErrors.push(String(error)));
    return page;
}

// A page whose console errors, page errors and console lines are kept.
export async function openPage(browser, url, viewport = { width: 640, height: 480 }) {
    const page = keepConsole(await browser.newPage({ viewport }));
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

// Waits until the MusicPosition reaches `position` and returns the page's
// state as read in that same moment (readState's fields).
export async function waitForPosition(page, position, timeout) {
    // (before the first row the MusicPosition is -37, read unsigned: huge)
    const handle = await page.waitForFunction(p => {
        const m = ceremony.musicPosition();
        if (m === null || m < p || m >= 100000) return false;
        return {
            state: ceremony.state, position: m, now: performance.now(),
            frames: ceremony.stats.frames, audioCallbacks: ceremony.stats.audioCallbacks,
        };
    }, position, { timeout, polling: "raf" });
    return handle.jsonValue();
}

// Holds a key or the left button down until the page reports that the show
// has ended, as a viewer keeps pressing until something happens: the show
// looks at them once per frame, however long a frame takes.
async function holdUntilEnded(page, press, release) {
    await press();
    try {
        await page.waitForFunction(() => ceremony.state !== "playing", null, { timeout: 20000 });
    } finally {
        await release();
    }
}
export async function holdKey(page, key) {
    await holdUntilEnded(page, () => page.keyboard.down(key), () => page.keyboard.up(key));
}
export async function holdLeftButton(page, x, y) {
    await page.mouse.move(x, y);
    await holdUntilEnded(page, () => page.mouse.down(), () => page.mouse.up());
}

// Holds the picture still between two frames (the page's stats.hold) and
// waits until the show is held; release() lets it go on.
export async function holdPicture(page) {
    await page.evaluate(() => { ceremony.stats.hold = true; });
    await page.waitForFunction(() => ceremony.stats.held === true, null, { timeout: 10000 });
    return { release: () => page.evaluate(() => { ceremony.stats.hold = false; }) };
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

// --- exact frames ------------------------------------------------------------------

// Waits for presented frames that meet the targets (any order; each target
// once) and takes each one's record (src/shell/frame_inputs.h) and the
// canvas's pixels together, in one moment between two frames, when the canvas
// shows exactly the frame the record describes. A target: { label, scene,
// and optionally minD, maxD, positions: [low, high] (a MusicPosition reading
// of the frame in that range), beats: [low, high] (a beat counter reading) }.
// Fails naming the targets the show ended without meeting.
export async function captureFrames(page, targets, timeout) {
    const remaining = targets.map((target, index) => ({ ...target, index }));
    const captured = [];
    const deadline = Date.now() + timeout;
    while (remaining.length) {
        const handle = await page.waitForFunction(wanted => {
            if (ceremony.state !== "playing") return { ended: true };
            const m = ceremony.instance;
            if (!m || !m._showFrameInputs) return false;
            const record = m.UTF8ToString(m._showFrameInputs());
            const head = /^scene (\d+) d (-?\d+) /.exec(record);
            if (!head) return false;
            const scene = Number(head[1]), d = Number(head[2]);
            const readings = kind => [...record.matchAll(new RegExp(` ${kind}(-?\\d+)`, "g"))].map(r => Number(r[1]));
            const within = (values, range) => !range || values.some(v => v >= range[0] && v <= range[1]);
            const found = wanted.find(t => t.scene === scene && d >= (t.minD ?? -1e9) && d <= (t.maxD ?? 1e9) &&
                                          within(readings("p"), t.positions) && within(readings("y"), t.beats));
            if (!found) return false;
            const canvas = document.getElementById("canvas");
            const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
            let text = "";
            for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
            return { index: found.index, record, width: canvas.width, height: canvas.height, pixels: btoa(text) };
        }, remaining, { timeout: Math.max(1000, deadline - Date.now()), polling: "raf" });
        const frame = await handle.jsonValue();
        await handle.dispose();
        if (frame.ended)
            assert.fail(`the show ended before frames of these were presented: ${remaining.map(t => t.label).join(", ")}`);
        const target = remaining.splice(remaining.findIndex(t => t.index === frame.index), 1)[0];
        captured.push({ label: target.label, record: frame.record, width: frame.width, height: frame.height,
                        pixels: Buffer.from(frame.pixels, "base64") });
        console.log(`captured ${target.label}: ${frame.record}`);
    }
    return captured;
}

// The pixels of a PNG as framerender writes it (8-bit RGB or RGBA, not
// interlaced): { width, height, channels, data }.
export function decodePng(file) {
    const bytes = readFileSync(file);
    let width = 0, height = 0, channels = 0;
    const compressed = [];
    for (let at = 8; at < bytes.length;) {
        const length = bytes.readUInt32BE(at);
        const type = bytes.toString("latin1", at + 4, at + 8);
        const body = bytes.subarray(at + 8, at + 8 + length);
        if (type === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            assert.ok(body[8] === 8 && body[12] === 0, `${file}: 8-bit, not interlaced`);
            channels = { 2: 3, 6: 4 }[body[9]];
            assert.ok(channels, `${file}: RGB or RGBA`);
        } else if (type === "IDAT") {
            compressed.push(body);
        }
        at += 12 + length;
    }
    const raw = inflateSync(Buffer.concat(compressed));
    const stride = width * channels;
    const data = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const out = y * stride, up = out - stride;
        for (let x = 0; x < stride; ++x) {
            const a = x >= channels ? data[out + x - channels] : 0;
            const b = y > 0 ? data[up + x] : 0;
            const c = x >= channels && y > 0 ? data[up + x - channels] : 0;
            let predicted = 0;
            if (filter === 1) predicted = a;
            else if (filter === 2) predicted = b;
            else if (filter === 3) predicted = (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            data[out + x] = (line[x] + predicted) & 255;
        }
    }
    return { width, height, channels, data };
}

// Each captured frame drawn again by framerender from its record, as
// presented (640 x 480, the dark odd rows), must equal the canvas pixel for
// pixel: every red, green and blue byte the same, every alpha byte 255.
// Where one differs, both pictures are kept (the reference as PNG, the canvas
// as PPM) in a folder the failure names.
export function checkFramesExactly(captured) {
    const folder = mkdtempSync(join(tmpdir(), "ceremony-exact-"));
    const records = join(folder, "records.txt");
    writeFileSync(records, captured.map(c => c.record).join("\n") + "\n");
    execFileSync(options.framerender, ["--replay", records, "--presented", "-o", folder], { stdio: ["ignore", "ignore", "inherit"] });
    const failures = [];
    captured.forEach((c, i) => {
        const reference = decodePng(join(folder, `frame_${i}.png`));
        assert.deepEqual([c.width, c.height], [reference.width, reference.height], `${c.label}: the canvas's size`);
        let differing = 0, first = null, opaque = true;
        for (let p = 0, q = 0; p < c.width * c.height; ++p, q += reference.channels) {
            const k = 4 * p;
            if (c.pixels[k + 3] !== 255) opaque = false;
            if (c.pixels[k] !== reference.data[q] || c.pixels[k + 1] !== reference.data[q + 1] ||
                c.pixels[k + 2] !== reference.data[q + 2]) {
                if (differing++ === 0)
                    first = `(${p % c.width}, ${Math.floor(p / c.width)}): canvas ${[...c.pixels.subarray(k, k + 3)]}, ` +
                            `framerender ${[...reference.data.subarray(q, q + 3)]}`;
            }
        }
        if (differing === 0 && opaque) {
            console.log(`${c.label}: exact (${c.width} x ${c.height})`);
            return;
        }
        const rgb = Buffer.alloc(c.width * c.height * 3);
        for (let p = 0; p < c.width * c.height; ++p) c.pixels.copy(rgb, 3 * p, 4 * p, 4 * p + 3);
        writeFileSync(join(folder, `canvas_${i}.ppm`), Buffer.concat([Buffer.from(`P6\n${c.width} ${c.height}\n255\n`), rgb]));
        failures.push(`${c.label}: ${differing} pixels differ, first at ${first}${opaque ? "" : "; alpha not 255"} ` +
                      `(frame_${i}.png against canvas_${i}.ppm in ${folder})`);
    });
    if (failures.length) assert.fail(`frames unlike framerender's from their records:\n  ${failures.join("\n  ")}`);
    rmSync(folder, { recursive: true, force: true });
}

// A screenshot of the page shows the canvas scaled to fit, sharp, with black
// around it: the picture is held still between two frames while it is taken.
export async function checkScaledScreenshot(page, viewport, expectedBox) {
    await page.setViewportSize(viewport);
    const held = await holdPicture(page);
    // The canvas follows the new window size once the page has laid it out.
    await page.waitForFunction(box => {
        const r = document.getElementById("canvas").getBoundingClientRect();
        return r.x === box[0] && r.y === box[1] && r.width === box[2] && r.height === box[3];
    }, expectedBox, { timeout: 10000 }).catch(() => {});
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
    await held.release();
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
        if (server) await server.stop();
    }
}
