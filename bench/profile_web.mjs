// Where the page's time goes, scene by scene: Chromium's own sampling profiler
// (the DevTools protocol's Profiler domain) over the whole show, the samples
// counted per scene by the MusicPosition at the moment they fall in, and each
// scene's functions listed by their own (self) time. Build the page with its
// functions named for this (the wasm's name section):
//
//   emcmake cmake -S . -B build-web/profile -DSHOW_WEB_PROFILING=ON ... (as scripts/web.sh does)
//   node bench/profile_web.mjs --page build-web/profile/page [--top 12] [--until 2357]
//
// Cross-origin isolated, as the benchmark serves it.

import { createRequire } from "node:module";
import { resolve } from "node:path";

const require = createRequire(resolve("tests/web/package.json"));
const { chromium } = require("playwright-core");
const { servePage } = await import(new URL("../tests/web/serve.mjs", import.meta.url));

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const pageDir = args.page || "build-web/profile/page";
const top = Number(args.top || 12);
const until = Number(args.until || 2357);

// The scenes' last MusicPositions and names, as bench_web.mjs reads them.
const SCENE_LAST = [0, 199, 599, 999, 1499, 1899, 2299, 2348, 2356];
const SCENE_NAMES = ["", "opening", "panorama", "zoom", "beach", "credits", "finale", "shake", "dissolve"];
const sceneOf = position => SCENE_LAST.findIndex((last, i) => i > 0 && position <= last);

const server = await servePage(pageDir);
const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required"],
});
try {
    const page = await browser.newPage({ viewport: { width: 640, height: 480 } });
    await page.goto(server.url);
    await page.waitForSelector("#start:not([hidden])");
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.setSamplingInterval", { interval: 200 });  // microseconds
    // The MusicPosition over time, to put each sample in its scene.
    await page.evaluate(() => {
        window.positionLog = [];
        const note = () => {
            const m = ceremony.musicPosition();
            if (m !== null && m < 100000) positionLog.push([performance.now(), m]);
            if (ceremony.state !== "ended") setTimeout(note, 20);
        };
        note();
    });
    await page.click("#start");
    await page.waitForFunction(() => ceremony.stats && ceremony.stats.frames > 0, null, { timeout: 30000 });
    await cdp.send("Profiler.start");
    // The profile's clock is the browser's own: its start is taken as this moment of the page's.
    const startedAt = await page.evaluate(() => performance.now());
    await page.waitForFunction(p => ceremony.state !== "playing" || ceremony.musicPosition() >= p, until,
                               { timeout: 400000, polling: 500 });
    const { profile } = await cdp.send("Profiler.stop");
    const log = await page.evaluate(() => positionLog);

    // Sample times: the page's clock at the start plus the deltas (microseconds).
    const nodes = new Map(profile.nodes.map(n => [n.id, n]));
    const perScene = Array.from({ length: 9 }, () => new Map());
    const totals = new Array(9).fill(0);
    let t = startedAt * 1000, k = 0;
    for (let i = 0; i < profile.samples.length; ++i) {
        t += profile.timeDeltas[i];
        while (k + 1 < log.length && log[k + 1][0] * 1000 <= t) ++k;  // (log in milliseconds)
        const scene = log.length ? sceneOf(log[k][1]) : -1;
        if (scene < 1) continue;
        const name = nodes.get(profile.samples[i]).callFrame.functionName || "(anonymous)";
        perScene[scene].set(name, (perScene[scene].get(name) || 0) + 1);
        ++totals[scene];
    }
    for (let scene = 1; scene <= 8; ++scene) {
        const busy = [...perScene[scene]].filter(([name]) => !/^\((idle|program|garbage collector)\)$/.test(name));
        const busyCount = busy.reduce((sum, [, n]) => sum + n, 0);
        console.log(`scene ${scene} ${SCENE_NAMES[scene]}: ${totals[scene]} samples, ${busyCount} busy`);
        busy.sort((a, b) => b[1] - a[1]);
        for (const [name, n] of busy.slice(0, top))
            console.log(`  ${(100 * n / Math.max(1, busyCount)).toFixed(1).padStart(5)} %  ${name}`);
    }
} finally {
    await browser.close();
    await server.stop();
}
