// Browser tests of the page around the show, as viewers meet it: phones
// (touch, the screen kept awake), the start screen on a desktop and on a phone
// held either way, the keyboard, what a shared link previews, the files a
// server gets, and playing offline (harness.mjs serves the page and drives
// chromium).
//
//   node page_test.mjs <case> --page DIR --framerender PATH --modrender PATH --module PATH
//
// Cases: touch, keys, screens, head, files, offline.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, relative } from "node:path";
import { brotliDecompressSync, gunzipSync, gzipSync } from "node:zlib";
import {
    expectClosing, holdKey, keepConsole, options, pictureDistances, readState, runCases, servePage,
} from "./harness.mjs";

const DESKTOP = { name: "desktop", viewport: { width: 1280, height: 720 } };
const PORTRAIT = { name: "phone portrait", viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const LANDSCAPE = { name: "phone landscape", viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const POSTER_AT = 37.5;         // the song time of the poster's frame (scripts/page_images.sh)
const GZIP_BUDGET = 4 << 20;    // the page's files, gzip-compressed
const CONTROL_SIZE = 44;        // CSS px: the least a finger can hit

// A context as a viewer's device (and the page's console kept, as openPage does).
async function openOn(browser, device, url, initScript) {
    const { name, ...settings } = device;
    const context = await browser.newContext(settings);
    if (initScript) await context.addInitScript(initScript);
    const page = keepConsole(await context.newPage());
    await page.goto(url);
    return { context, page };
}

const startScreen = page => page.waitForSelector("#start:not([hidden])", { timeout: 15000 });
const playing = (page, frames = 10) => page.waitForFunction(
    n => ceremony.state === "playing" && ceremony.stats.frames > n, frames, { timeout: 15000 });
const centre = box => [box.x + box.width / 2, box.y + box.height / 2];
const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
const inside = (box, viewport) => box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width + 0.5 &&
                                  box.y + box.height <= viewport.height + 0.5;

// A touch held down for that long (Playwright's tap lasts no time at all).
async function holdTouch(page, x, y, milliseconds) {
    const session = await page.context().newCDPSession(page);
    await session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
    await page.waitForTimeout(milliseconds);
    await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await session.detach();
}

// Headless chromium holds no real screen lock: the page's requests and
// releases are logged by a stand-in, which can also let go of a lock as the
// browser does when the page is hidden. Locks of the screen's orientation are
// logged too.
function fakeWakeLock() {
    const log = window.wakeLockLog = [];
    const locks = [];
    window.dropWakeLocks = () => {
        for (const lock of locks.splice(0)) {
            lock.released = true;
            lock.dispatchEvent(new Event("release"));
        }
    };
    const wakeLock = {
        request(type) {
            log.push(["request", type]);
            const lock = new EventTarget();
            lock.type = type;
            lock.released = false;
            lock.release = () => {
                if (!lock.released) {
                    log.push(["release", type]);
                    lock.released = true;
                    locks.splice(locks.indexOf(lock), 1);
                    lock.dispatchEvent(new Event("release"));
                }
                return Promise.resolve();
            };
            locks.push(lock);
            return Promise.resolve(lock);
        },
    };
    Object.defineProperty(Navigator.prototype, "wakeLock", { get: () => wakeLock, configurable: true });
    // The page shown or hidden as the test says.
    let hidden = false;
    Object.defineProperty(Document.prototype, "visibilityState", { get: () => (hidden ? "hidden" : "visible"), configurable: true });
    Object.defineProperty(Document.prototype, "hidden", { get: () => hidden, configurable: true });
    window.setPageHidden = value => { hidden = value; document.dispatchEvent(new Event("visibilitychange")); };
    // And the screen's orientation, locked and unlocked.
    const orientations = window.orientationLog = [];
    screen.orientation.lock = type => { orientations.push("lock " + type); return Promise.resolve(); };
    screen.orientation.unlock = () => { orientations.push("unlock"); };
}
// The frame renderer's pictures (320 x 240, without the screen's dark lines) at these song times.
function plainFrames(times) {
    const folder = mkdtempSync(join(tmpdir(), "ceremony-page-"));
    try {
        return times.map((t, i) => {
            const file = join(folder, `frame_${i}.png`);
            execFileSync(options.framerender, ["-t", String(t), "-o", file], { stdio: "ignore" });
            return readFileSync(file).toString("base64");
        });
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

const wakeLog = page => page.evaluate(() => window.wakeLockLog.map(entry => entry.join(" ")));

// The controls during the show: shown, big enough, inside the window and,
// wherever the window leaves black beside or below the picture, clear of it.
async function checkControls(page, device) {
    await page.waitForFunction(() => getComputedStyle(document.getElementById("controls")).opacity === "1", null, { timeout: 5000 });
    const picture = await page.locator("#canvas").boundingBox();
    for (const id of ["#fullscreen", "#stop"]) {
        const box = await page.locator(id).boundingBox();
        assert.ok(box.width >= CONTROL_SIZE && box.height >= CONTROL_SIZE, `${device.name}: ${id} is ${box.width} x ${box.height}`);
        assert.ok(inside(box, device.viewport), `${device.name}: ${id} inside the window`);
        assert.ok(!overlap(box, picture), `${device.name}: ${id} clear of the picture`);
        const name = await page.locator(id).getAttribute("aria-label");
        assert.ok(name && name.length > 2, `${device.name}: ${id} has a name`);
    }
    // Readable: light text on a dark button.
    const colours = await page.locator("#stop").evaluate(b => [getComputedStyle(b).color, getComputedStyle(b).backgroundColor]);
    const light = c => c.match(/\d+(\.\d+)?/g).slice(0, 3).reduce((s, v) => s + Number(v), 0) / 3;
    assert.ok(light(colours[0]) - light(colours[1]) > 150, `${device.name}: the controls' contrast (${colours})`);
}

const cases = {
    // A phone, held either way: Play by a tap; the screen lock asked for; a
    // tap and a long touch on the picture show and hide the controls and never
    // end the show; the lock asked for again when the page shows again after
    // being hidden; Stop ends the show with the closing line and lets go of
    // the lock.
    async touch(browser, url) {
        for (const device of [PORTRAIT, LANDSCAPE]) {
            const { context, page } = await openOn(browser, device, url, fakeWakeLock);
            await startScreen(page);
            assert.deepEqual(await wakeLog(page), [], `${device.name}: no lock before the show`);
            await page.touchscreen.tap(...centre(await page.locator("#play").boundingBox()));
            await playing(page);
            await page.waitForFunction(() => window.wakeLockLog.length > 0, null, { timeout: 5000 });
            assert.deepEqual(await wakeLog(page), ["request screen"], `${device.name}: the lock while the show plays`);

            const picture = centre(await page.locator("#canvas").boundingBox());
            const shown = () => page.evaluate(() => document.body.classList.contains("controls-shown"));
            for (const [touch, expectShown] of [["tap", true], ["tap", false], ["hold", true], ["hold", false]]) {
                const before = await readState(page);
                if (touch === "tap") await page.touchscreen.tap(...picture);
                else await holdTouch(page, ...picture, 400);
                const controlsAfter = await shown();
                // The show goes on: frames keep coming after the touch.
                await page.waitForFunction(n => ceremony.state !== "playing" || ceremony.stats.frames > n + 20,
                                           before.frames, { timeout: 10000 });
                assert.equal((await readState(page)).state, "playing", `${device.name}: a ${touch} does not end the show`);
                assert.equal(controlsAfter, expectShown, `${device.name}: the controls after a ${touch}`);
            }

            // Hidden and shown again: the browser lets go of the lock, the page asks again.
            await page.evaluate(() => { window.setPageHidden(true); window.dropWakeLocks(); });
            await page.evaluate(() => window.setPageHidden(false));
            await page.waitForFunction(() => window.wakeLockLog.filter(e => e[0] === "request").length === 2, null, { timeout: 5000 });

            await page.touchscreen.tap(...picture);
            await checkControls(page, device);
            // A control is tapped while the controls show (a tap on the picture shows them).
            const tapControl = async id => {
                if (!await shown()) await page.touchscreen.tap(...picture);
                await page.touchscreen.tap(...centre(await page.locator(id).boundingBox()));
            };
            // Full screen and back, the button saying which; landscape asked for.
            for (const [on, label] of [[true, "Exit full screen"], [false, "Full screen"]]) {
                await tapControl("#fullscreen");
                await page.waitForFunction(on => (document.fullscreenElement !== null) === on, on, { timeout: 5000 });
                // (the browser tells the page in its next frame)
                await page.waitForFunction(label => document.getElementById("fullscreen").getAttribute("aria-label") === label,
                                           label, { timeout: 5000 }).catch(() => {});
                assert.equal(await page.locator("#fullscreen").getAttribute("aria-label"), label, `${device.name}: the button's name`);
            }
            assert.deepEqual(await page.evaluate(() => window.orientationLog), ["lock landscape", "unlock"],
                             `${device.name}: full screen in landscape`);
            assert.equal((await readState(page)).state, "playing", `${device.name}: full screen does not end the show`);

            page.consoleLines.length = 0;
            await tapControl("#stop");
            await expectClosing(page);
            await page.waitForFunction(() => window.wakeLockLog.length === 3, null, { timeout: 5000 });
            // (the first lock was let go of by the browser while the page was hidden)
            assert.deepEqual(await wakeLog(page), ["request screen", "request screen", "release screen"],
                             `${device.name}: the lock given back at the end`);
            assert.deepEqual(page.consoleErrors, [], "no console error");
            await context.close();
        }
    },

    // The start screen starts from Enter, Space, a click and a tap. After a
    // play no key's default is cancelled, Tab reaches "Play again" and Enter
    // starts a new play, which Escape ends again.
    async keys(browser, url) {
        const ways = [
            ["Enter", DESKTOP, page => page.keyboard.press("Enter")],
            ["Space", DESKTOP, page => page.keyboard.press(" ")],
            ["a click", DESKTOP, async page => page.mouse.click(...centre(await page.locator("#play").boundingBox()))],
            ["a tap", PORTRAIT, async page => page.touchscreen.tap(...centre(await page.locator("#play").boundingBox()))],
        ];
        for (const [way, device, act] of ways) {
            const { context, page } = await openOn(browser, device, url);
            await startScreen(page);
            await act(page);
            await playing(page);
            console.log(`started by ${way}`);
            await context.close();
        }

        const { context, page } = await openOn(browser, DESKTOP, url);
        await startScreen(page);
        assert.equal(await page.evaluate(() => document.activeElement.id), "play", "the Play button has the focus");
        await page.keyboard.press("Enter");
        await playing(page);
        await holdKey(page, "Escape");
        await expectClosing(page);

        // Every key's default as the page leaves it, seen after all the page's handlers.
        await page.evaluate(() => {
            window.keyLog = [];
            window.addEventListener("keydown", e => window.keyLog.push([e.key, e.defaultPrevented]));
            document.activeElement.blur();
        });
        for (const key of ["a", "ArrowDown", "Escape", "Space"]) await page.keyboard.press(key === "Space" ? " " : key);
        let tabs = 0;
        while (await page.evaluate(() => document.activeElement.id) !== "again") {
            assert.ok(++tabs <= 10, "Tab reaches Play again");
            await page.keyboard.press("Tab");
        }
        const focusRing = await page.locator("#again").evaluate(b => getComputedStyle(b).outlineStyle);
        assert.notEqual(focusRing, "none", "the focused button shows it");
        const cancelled = await page.evaluate(() => window.keyLog.filter(([, prevented]) => prevented).map(([key]) => key));
        assert.deepEqual(cancelled, [], "no key's default is cancelled after the show");
        assert.equal(await page.evaluate(() => ceremony.state), "ended", "keys on the closing screen do not start a play");

        await page.keyboard.press("Enter");
        await playing(page);
        page.consoleLines.length = 0;
        await holdKey(page, "Escape");
        await expectClosing(page);
        assert.deepEqual(page.consoleErrors, [], "no console error");
        await context.close();
    },

    // The start screen on a desktop and on a phone held either way: the
    // poster is the show's frame, the Play button large, the hints those of
    // the viewer's input, nothing cut off; then the controls during the show.
    // The screenshots stay in a folder to look at.
    async screens(browser, url) {
        const folder = join(tmpdir(), "ceremony-page-screens");
        mkdirSync(folder, { recursive: true });
        const [poster, elsewhere] = plainFrames([POSTER_AT, POSTER_AT + 60]);
        for (const device of [DESKTOP, PORTRAIT, LANDSCAPE]) {
            const { context, page } = await openOn(browser, device, url);
            await startScreen(page);
            await page.waitForFunction(() => { const p = document.getElementById("poster"); return p.complete && p.naturalWidth === 640; });
            const file = join(folder, `start-${device.name.replace(" ", "-")}.png`);
            await page.screenshot({ path: file });
            console.log(`${device.name}: ${file}`);

            const { viewport } = device;
            const boxes = {};
            for (const selector of ["#poster", "#title", "#start .what", "#start .facts", "#play"])
                boxes[selector] = await page.locator(selector).boundingBox();
            for (const [selector, box] of Object.entries(boxes))
                assert.ok(box && inside(box, viewport), `${device.name}: ${selector} is not cut off (${JSON.stringify(box)})`);
            const hint = device.hasTouch ? ".hint-touch" : ".hint-keys";
            const otherHint = device.hasTouch ? ".hint-keys" : ".hint-touch";
            assert.ok(await page.locator(hint).isVisible(), `${device.name}: the hint for its input`);
            assert.ok(inside(await page.locator(hint).boundingBox(), viewport), `${device.name}: the hint is not cut off`);
            assert.equal(await page.locator(otherHint).isVisible(), false, `${device.name}: no hint for another input`);
            const play = boxes["#play"];
            assert.ok(play.height >= 48 && play.width >= 150, `${device.name}: a large Play button (${play.width} x ${play.height})`);
            assert.ok(!overlap(play, boxes["#poster"]), `${device.name}: the button beside the poster, not on it`);
            assert.ok(boxes["#poster"].width * boxes["#poster"].height >= viewport.width * viewport.height * 0.15,
                      `${device.name}: the poster is large (${boxes["#poster"].width} x ${boxes["#poster"].height})`);
            const [distance, far] = await pictureDistances(page, await page.locator("#poster").screenshot(), [poster, elsewhere]);
            console.log(`${device.name}: poster ${distance.toFixed(2)} from the frame at ${POSTER_AT} s, ${far.toFixed(2)} from another`);
            assert.ok(distance < 4 && distance * 4 < far, `${device.name}: the poster shows the show's frame`);

            // The controls during the show, where a finger or the mouse makes them show.
            await page.click("#play");
            await playing(page);
            const picture = centre(await page.locator("#canvas").boundingBox());
            if (device.hasTouch) await page.touchscreen.tap(...picture);
            else {  // (and kept there while the mouse is on them)
                await page.mouse.move(...picture);
                await page.mouse.move(...centre(await page.locator("#fullscreen").boundingBox()), { steps: 4 });
            }
            await checkControls(page, device);
            await page.screenshot({ path: file.replace("start-", "controls-") });
            assert.equal((await readState(page)).state, "playing");
            assert.deepEqual(page.consoleErrors, [], "no console error");
            await context.close();
        }
    },

    // What a shared link shows: the description, Open Graph and Twitter tags,
    // every picture and icon they name there at its stated size; the manifest
    // naming existing icons; the page's language and headings.
    async head(browser, url) {
        const { context, page } = await openOn(browser, DESKTOP, url);
        const head = await page.evaluate(() => {
            const meta = {};
            for (const m of document.querySelectorAll("meta[name], meta[property]"))
                meta[m.getAttribute("name") || m.getAttribute("property")] = m.content;
            const links = [...document.querySelectorAll("link[rel]")].map(l => ({ rel: l.rel, href: l.href, sizes: l.getAttribute("sizes") }));
            return { meta, links, lang: document.documentElement.lang, h1: document.querySelector("h1").textContent };
        });
        const { meta, links } = head;
        assert.equal(head.lang, "en");
        assert.equal(head.h1, "Ceremony");
        assert.match(meta.description, /audiovisual show.*3 min 43 s.*sound/);
        for (const key of ["og:title", "og:description", "og:image", "og:image:alt", "twitter:title", "twitter:description", "twitter:image"])
            assert.ok(meta[key] && meta[key].length > 3, `${key} is there`);
        assert.equal(meta["twitter:card"], "summary_large_image");
        assert.equal(meta["og:type"], "website");
        assert.match(meta["theme-color"], /^#[0-9a-f]{6}$/i);

        const sizeOf = source => page.evaluate(src => new Promise((resolve, reject) => {
            const image = new Image();
            image.onload = () => resolve([image.naturalWidth, image.naturalHeight]);
            image.onerror = () => reject(new Error(`no picture at ${src}`));
            image.src = new URL(src, document.baseURI).href;
        }), source);
        const stated = text => text.split("x").map(Number);
        const images = [[meta["og:image"], [Number(meta["og:image:width"]), Number(meta["og:image:height"])]],
                        [meta["twitter:image"], [1200, 630]]];
        for (const link of links.filter(l => /icon/.test(l.rel))) images.push([link.href, stated(link.sizes)]);
        assert.ok(links.some(l => l.rel === "icon") && links.some(l => l.rel === "apple-touch-icon"), "icons for tabs and home screens");
        for (const [source, size] of images)
            assert.deepEqual(await sizeOf(source), size, `${source} has its stated size`);

        const manifestLink = links.find(l => l.rel === "manifest");
        assert.ok(manifestLink, "a manifest");
        const manifest = await page.evaluate(async href => JSON.parse(await (await fetch(href)).text()), manifestLink.href);
        assert.equal(manifest.name, "Ceremony");
        assert.equal(manifest.display, "standalone");
        assert.equal(manifest.orientation, "landscape");
        assert.ok(manifest.start_url && manifest.background_color && manifest.theme_color);
        assert.ok(manifest.icons.some(icon => stated(icon.sizes)[0] >= 144), "an icon large enough for a home screen");
        for (const icon of manifest.icons)
            assert.deepEqual(await sizeOf(new URL(icon.src, manifestLink.href).href), stated(icon.sizes), `${icon.src} has its stated size`);
        console.log(`head: ${Object.keys(meta).length} meta tags, ${images.length} pictures, ${manifest.icons.length} manifest icons checked`);
        await context.close();
    },

    // The built files: a .gz and a .br copy beside each compressible one,
    // each the same bytes; the whole page within its gzip budget.
    async files() {
        const page = options.page;
        const all = [];
        const walk = dir => {
            for (const name of readdirSync(dir)) {
                const path = join(dir, name);
                if (statSync(path).isDirectory()) walk(path);
                else all.push(path);
            }
        };
        walk(page);
        const served = all.filter(f => !/\.(gz|br)$/.test(f));
        const compressible = served.filter(f => /\.(html|js|wasm|webmanifest)$/.test(f));
        for (const name of ["index.html", "ceremony.js", "ceremony.wasm", "sw.js", "manifest.webmanifest"])
            assert.ok(compressible.includes(join(page, name)), `${name} is built`);
        let gzipTotal = 0, brotliTotal = 0, rawTotal = 0;
        for (const file of served) {
            const bytes = readFileSync(file);
            rawTotal += bytes.length;
            if (compressible.includes(file)) {
                const gz = readFileSync(file + ".gz"), br = readFileSync(file + ".br");
                assert.ok(gunzipSync(gz).equals(bytes), `${relative(page, file)}.gz holds the file`);
                assert.ok(brotliDecompressSync(br).equals(bytes), `${relative(page, file)}.br holds the file`);
                gzipTotal += gz.length;
                brotliTotal += br.length;
            } else {
                gzipTotal += Math.min(bytes.length, gzipSync(bytes).length);
                brotliTotal += bytes.length;
            }
        }
        const mb = n => (n / 1048576).toFixed(2);
        console.log(`the page: ${served.length} files, ${mb(rawTotal)} MB, ${mb(gzipTotal)} MB gzip, ${mb(brotliTotal)} MB brotli`);
        assert.ok(gzipTotal <= GZIP_BUDGET, `the page within 4 MB gzip (${mb(gzipTotal)} MB)`);
    },

    // The service worker: after a first visit the show plays with the network
    // off and the server gone; a new build replaces the old cache. (A copy of
    // the page, served here, stands for the site.)
    async offline(browser) {
        const folder = mkdtempSync(join(tmpdir(), "ceremony-offline-"));
        let server = null;
        try {
            cpSync(options.page, folder, { recursive: true });
            server = await servePage(folder);
            const { context, page } = await openOn(browser, DESKTOP, server.url);
            await startScreen(page);
            await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
            const cacheNames = () => page.evaluate(() => caches.keys());
            const first = await cacheNames();
            assert.equal(first.length, 1, `one cache (${first})`);

            // A new build: another worker (its version) and another page.
            const worker = readFileSync(join(folder, "sw.js"), "utf8");
            const version = /const CACHE = "(ceremony-[^"]+)"/.exec(worker)[1];
            writeFileSync(join(folder, "sw.js"), worker.replace(version, version + "-next"));
            writeFileSync(join(folder, "index.html"),
                          readFileSync(join(folder, "index.html"), "utf8").replace("<title>Ceremony", "<title>Ceremony, the next build"));
            await page.evaluate(() => navigator.serviceWorker.getRegistration().then(r => r.update()));
            for (let waited = 0; (await cacheNames()).join() !== version + "-next"; waited += 200) {
                assert.ok(waited < 30000, `the new build's cache replaces the old (${await cacheNames()})`);
                await page.waitForTimeout(200);
            }
            await page.reload();
            assert.equal(await page.title(), "Ceremony, the next build", "the new build's page");

            // The network off, the server gone: the show plays.
            server.stop();
            server = null;
            await context.setOffline(true);
            await page.reload();
            await startScreen(page);
            await page.click("#play");
            await playing(page, 60);
            const position = (await readState(page)).position;
            await page.waitForFunction(p => ceremony.musicPosition() > p + 2, position, { timeout: 15000 });
            console.log(`offline: played ${await page.evaluate(() => ceremony.stats.frames)} frames, caches ${await cacheNames()}`);
            assert.deepEqual(page.consoleErrors, [], "no console error");
            await context.close();
        } finally {
            if (server) server.stop();
            rmSync(folder, { recursive: true, force: true });
        }
    },
};

await runCases(cases);
