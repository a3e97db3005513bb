// The web page's benchmark: headless Chromium (Debian's, driven by the tests'
// Playwright) on this machine, beside the desktop figures of the same scenes
// from bench_show in the same run.
//
//   node bench/bench_web.mjs --page build-web/page --bench-page build-web/show/bench_page \
//       --bench-show build/bench/bench_show
//
// Figures: per scene, from the show played in real time in the page, the
// median and 95th percentile of a frame's work in the browser (from the display
// refresh that let the frame start to the moment it was presented: drawing, and
// putting the pixels on the canvas) and the median of its drawing alone (from
// the frame loop's check after the previous frame to the composed frame: the
// loop's clock reading and frame record, and the scene's drawing), beside the
// desktop's drawing of the same scenes paced one frame per 1/60 s as the page
// draws them (bench_show's sceneDrawingPaced, the median frame's wall-clock
// time). Then the like for like: the same 64 frames of each scene drawn back to
// back, their state worked out beforehand, in the same Chromium (web_bench,
// bench/scene_drawing_page.cpp) and on the desktop (bench_show's sceneDrawing,
// CPU time, the fastest of five runs), and their ratio. Drawn one frame per
// display refresh, a frame no longer finds the pictures, tables and code in the
// caches, and takes 1.5 to 2 times as long on either side: the page's real-time
// drawing is not compared with a desktop figure drawn back to back (its ratio
// to it is shown last, for the record). Also: the time from the start click to
// the first frame on the canvas (the median of five fresh page loads); the
// page's weight over the wire (gzip -9).
// The page is served cross-origin isolated (COOP and COEP headers, as
// tests/web/serve.mjs does), so the browser's clock steps 5 microseconds
// rather than 100 and the small scenes' medians are not read through a coarse
// clock. Goals: every scene's 95th percentile of a frame's work at most 4 ms,
// the browser's drawing back to back within 1.5 x the desktop's per scene, the first frame
// within 1 s of the click, the page at most 4 MB gzipped. Exits with status 1
// when one is missed.

import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { gzipSync } from "node:zlib";
import { SCENE_LAST, SCENE_NAMES } from "./scene_table.mjs";

const require = createRequire(resolve("tests/web/package.json"));
const { chromium } = require("playwright-core");
const { servePage } = await import(new URL("../tests/web/serve.mjs", import.meta.url));

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const pageDir = args.page || "build-web/page";
const benchPageDir = args["bench-page"] || "build-web/show/bench_page";
const benchShow = args["bench-show"] || "build/bench/bench_show";

const sceneOf = position => SCENE_LAST.findIndex((last, i) => i > 0 && position <= last);

function percentile(sorted, p) {
    if (!sorted.length) return NaN;
    return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

// Desktop: milliseconds per frame of each scene's drawing (bench_show): the
// frames' state worked out beforehand, as the browser's drawing figure starts
// after the frame loop's own bookkeeping. Paced (sceneDrawingPaced: one frame
// every 1/60 s, idle in between, the median frame's wall-clock time) as the
// page draws them, the like for like; beside it back to back (sceneDrawing,
// CPU time, the fastest of five runs: other work on this shared machine only
// ever slows a run down), where every frame finds the caches warm from the one
// before, and the composed frames (sceneFrames: the frame renderer's own work
// from the schedule included).
function desktopFigures() {
    const dir = mkdtempSync(join(tmpdir(), "bench-web-"));
    const run = (filter, extra) => {
        const out = join(dir, "scenes.json");
        spawnSync(benchShow, [`--benchmark_filter=${filter}`, ...extra, `--benchmark_out=${out}`,
                              "--benchmark_out_format=json"], { stdio: "ignore" });
        return JSON.parse(readFileSync(out, "utf8")).benchmarks.filter(r => r.run_type !== "aggregate");
    };
    const paced = [], backToBack = [], composed = [];
    for (const r of run("^sceneDrawingPaced/", []))
        paced[Number(/sceneDrawingPaced\/(\d+)/.exec(r.name)[1])] = r.median_ms;
    for (const r of run("^scene(Drawing|Frames)/", ["--benchmark_repetitions=5"])) {
        const [, kind, scene] = /scene(Drawing|Frames)\/(\d+)/.exec(r.name);
        const scale = { ns: 1e-6, us: 1e-3, ms: 1, s: 1000 }[r.time_unit];
        const list = kind === "Drawing" ? backToBack : composed;
        list[Number(scene)] = Math.min(list[Number(scene)] ?? Infinity, r.cpu_time * scale);
    }
    return { paced, backToBack, composed };
}

// The browser's drawing back to back (bench/scene_drawing_page.cpp, target
// web_bench): the same frames as sceneDrawing, drawn one after another in the
// same Chromium, milliseconds per frame by scene.
async function browserBackToBack() {
    const server = await servePage(benchPageDir);
    const browser = await launch();
    const perScene = [];
    try {
        const page = await browser.newPage();
        page.on("console", message => {
            const found = /^scene-drawing (\d+) ([\d.]+)/.exec(message.text());
            if (found)
                perScene[Number(found[1])] = Number(found[2]) / 1000;
        });
        await page.goto(server.url);
        const deadline = Date.now() + 300000;
        while (perScene.filter(x => x !== undefined).length < 8) {
            if (Date.now() > deadline)
                throw new Error("the drawing page did not report every scene");
            await new Promise(resolve => setTimeout(resolve, 200));
        }
        if (!await page.evaluate(() => self.crossOriginIsolated))
            throw new Error("the drawing page is not cross-origin isolated: its clock would step 0.1 ms");
    } finally {
        await browser.close();
        await server.stop();
    }
    return perScene;
}

// --chromium-args "..." adds switches (e.g. --js-flags=... to try V8's options).
const launch = () => chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required",
           ...(args["chromium-args"] ? args["chromium-args"].split(" ") : [])],
});

async function startShow(browser, url) {
    const page = await browser.newPage({ viewport: { width: 640, height: 480 } });
    await page.goto(url);
    await page.waitForSelector("#start:not([hidden])");
    await page.waitForTimeout(2000);  // a viewer reads the start screen
    await page.click("#start");
    await page.waitForFunction(() => ceremony.stats && ceremony.stats.firstFrameAt !== undefined, null, { timeout: 30000 });
    if (!await page.evaluate(() => self.crossOriginIsolated))
        throw new Error("the page is not cross-origin isolated: its clock would step 0.1 ms");
    return page;
}

// What a first play fetches: the page and the program (the pictures beside them
// are compressed already; the .gz and .br copies are the same files again).
const weight = ["index.html", "ceremony.js", "ceremony.wasm"]
    .reduce((sum, name) => sum + gzipSync(readFileSync(join(pageDir, name)), { level: 9 }).length, 0);
const desktop = desktopFigures();

// Twice, the faster of the two counted per scene (a fresh browser's first
// minute on this machine ran up to a third slower).
const backToBack = [];
for (let round = 0; round < 2; ++round)
    (await browserBackToBack()).forEach((ms, scene) => { backToBack[scene] = Math.min(backToBack[scene] ?? Infinity, ms); });

const server = await servePage(pageDir);
const browser = await launch();
let firstFrames = [];
let samples = [];
try {
    for (let i = 0; i < 5; ++i) {
        const page = await startShow(browser, server.url);
        firstFrames.push(await page.evaluate(() => ceremony.stats.firstFrameAt - ceremony.stats.startedAt));
        await page.close();
    }
    const page = await startShow(browser, server.url);
    await page.waitForFunction(() => ceremony.state !== "playing", null, { timeout: 400000, polling: 1000 });
    samples = await page.evaluate(() => ceremony.stats.frameWork);
    if (args.samples)  // --samples PATH keeps every frame's figures, in order, and the desktop's, as JSON
        writeFileSync(args.samples, JSON.stringify({ frames: samples, desktop, backToBack }));
} finally {
    await browser.close();
    await server.stop();
}

firstFrames.sort((a, b) => a - b);
const goals = [];
console.log("milliseconds per frame. The show played in real time in the page: the browser's work (draw and present)");
console.log("median and p95, of it drawing alone (median), and the desktop's drawing paced one frame per 1/60 s (bench_show,");
console.log("median, wall clock). The same frames drawn back to back: in the browser (web_bench) and on the desktop");
console.log("(bench_show, CPU time), and their ratio, the like for like. Goals: p95 <= 4 ms, back-to-back ratio <= 1.5.");
console.log("Last: the page's real-time drawing against the desktop's back to back.");
console.log("                 real time in the page                               back to back");
console.log("scene           work median    p95   drawing   desktop paced       browser  desktop  ratio   frames" +
            "          page / desktop back to back");
for (let scene = 1; scene <= 8; ++scene) {
    const rows = samples.filter(([position]) => sceneOf(position) === scene);
    const work = rows.map(r => r[1]).sort((a, b) => a - b);
    const drawing = rows.map(r => r[2]).sort((a, b) => a - b);
    const median = percentile(work, 0.5), p95 = percentile(work, 0.95), draw = percentile(drawing, 0.5);
    const ratio = backToBack[scene] / desktop.backToBack[scene];
    const met = p95 <= 4 && ratio <= 1.5;
    console.log(`${scene} ${SCENE_NAMES[scene].padEnd(10)} ${median.toFixed(3).padStart(12)} ${p95.toFixed(3).padStart(6)} ` +
                `${draw.toFixed(3).padStart(9)} ${desktop.paced[scene].toFixed(3).padStart(15)}    ` +
                `${backToBack[scene].toFixed(3).padStart(10)} ${desktop.backToBack[scene].toFixed(3).padStart(8)} ` +
                `${ratio.toFixed(2).padStart(6)} ${String(work.length).padStart(8)}  ${(met ? "ok" : "MISSED").padEnd(6)}` +
                `   ${(draw / desktop.backToBack[scene]).toFixed(2).padStart(10)}`);
    goals.push([`scene ${scene} p95 <= 4 ms`, p95 <= 4]);
    goals.push([`scene ${scene} browser drawing within 1.5 x desktop`, ratio <= 1.5]);
}
const firstFrame = percentile(firstFrames, 0.5);
console.log(`start click to first frame: median ${firstFrame.toFixed(0)} ms (${firstFrames.map(t => t.toFixed(0)).join(", ")})`);
console.log(`page weight (gzip -9): ${(weight / 1e6).toFixed(2)} MB`);
goals.push(["first frame within 1 s of the click", firstFrame <= 1000]);
goals.push(["page at most 4 MB gzipped", weight <= 4e6]);
goals.push(...await syncFigures());
console.log("");
for (const [what, ok] of goals) console.log(`${what.padEnd(40)} ${ok ? "ok" : "MISSED"}`);
process.exitCode = goals.every(([, ok]) => ok) ? 0 : 1;

// --- Sound against picture (tests/web/sync_measure.mjs measures it from
// outside the program): for each row of the song's first 32 s, the time its
// sound is heard less the time the first frame showing it reached the screen;
// median and 95th percentile of |offset|, on a quiet page and under stalls of
// the page's thread (300 ms every 2 s for 20 s), with the gaps in the
// scheduled sound. Goals: median within 20 ms, p95 within 35 ms, no gap.
//   --modrender PATH (build/tools/modrender/modrender) --module PATH (data/music/ceremony.mod)
async function syncFigures() {
    const sync = await import(new URL("../tests/web/sync_measure.mjs", import.meta.url));
    const rows = sync.rowSamples(args.modrender || "build/tools/modrender/modrender", args.module || "data/music/ceremony.mod");
    const server = await servePage(pageDir);
    const browser = await launch();
    const results = [];
    try {
        for (const stalled of [false, true]) {
            const page = await browser.newPage({ viewport: { width: 640, height: 480 } });
            await page.addInitScript(sync.syncRecorder);
            await page.goto(server.url);
            await page.waitForSelector("#start:not([hidden])");
            await page.click("#start");
            const at = p => page.waitForFunction(p => { const m = ceremony.musicPosition(); return m !== null && m >= p && m < 100000; },
                                                 p, { timeout: 120000, polling: 20 });
            await at(10);
            if (stalled) await page.evaluate(() => window.__sync.stallPage(10, 300, 2000));
            await at(212);
            const record = await sync.takeRecord(page);
            await page.close();
            const measured = sync.syncOffsets(record, rows, 1, 211);
            const offsets = measured.map(o => o.offset);
            const gaps = sync.soundGaps(record);
            results.push({ stalled, median: sync.percentile(offsets, 0.5), p95: sync.percentile(offsets.map(Math.abs), 0.95),
                           low: sync.percentile(offsets, 0.05), high: sync.percentile(offsets, 0.95), rows: offsets.length,
                           missed: measured.missed, p95all: sync.percentile(measured.all.map(o => Math.abs(o.offset)), 0.95),
                           gaps: gaps.length, gapSeconds: gaps.reduce((sum, g) => sum + g.seconds, 0),
                           longest: gaps.reduce((most, g) => Math.max(most, g.seconds), 0) });
        }
    } finally {
        await browser.close();
        await server.stop();
    }
    console.log("");
    console.log("sound after picture, ms (a row's sound heard less its first frame on the screen), first 32 s of the song");
    console.log("(rows heard while the display missed refreshes are left out of the figures, and counted; the last p95 is over all rows)");
    console.log("page            median   |p95|   5th..95th percentile   rows  missed  |p95| all   gaps (total, longest)");
    for (const r of results)
        console.log(`${(r.stalled ? "stalls 300/2000" : "quiet").padEnd(15)} ${r.median.toFixed(1).padStart(6)} ` +
                    `${r.p95.toFixed(1).padStart(7)}   ${`${r.low.toFixed(1)} .. ${r.high.toFixed(1)}`.padStart(20)} ` +
                    `${String(r.rows).padStart(6)}  ${String(r.missed).padStart(6)}  ${r.p95all.toFixed(1).padStart(9)}   ` +
                    `${r.gaps} (${(r.gapSeconds * 1000).toFixed(0)} ms, ${(r.longest * 1000).toFixed(0)} ms)`);
    return results.flatMap(r => {
        const name = r.stalled ? "under stalls" : "quiet";
        return [[`sync ${name}: median within 20 ms`, Math.abs(r.median) <= 20],
                [`sync ${name}: p95 within 35 ms`, r.p95 <= 35],
                [`sync ${name}: no gap in the sound`, r.gaps === 0]];
    });
}
