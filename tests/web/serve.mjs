// A static server for the web page on 127.0.0.1 (a free port), for the browser
// tests and the benchmark. It sends the page cross-origin isolated (COOP
// same-origin, COEP require-corp), as a real host of the show may: the
// browser's performance.now then steps 5 microseconds instead of 100, which
// the benchmark's per-frame figures need.

import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { existsSync } from "node:fs";
import { extname, join, normalize, resolve, sep } from "node:path";

const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".json": "application/json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".webmanifest": "application/manifest+json",
};

export async function servePage(folder) {
    const directory = resolve(folder);
    if (!existsSync(join(directory, "index.html")))
        throw new Error(`no page in ${directory}: build it with scripts/web.sh`);
    const server = createServer(async (request, response) => {
        const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
        const file = join(directory, path.endsWith("/") ? path + "index.html" : path);
        const headers = {
            "Cross-Origin-Opener-Policy": "same-origin",
            "Cross-Origin-Embedder-Policy": "require-corp",
            "Cache-Control": "no-store",
        };
        if (path.includes("..") || !file.startsWith(directory + sep)) {
            response.writeHead(403, headers).end();
            return;
        }
        try {
            const body = await readFile(file);
            response.writeHead(200, { ...headers, "Content-Type": TYPES[extname(file)] || "application/octet-stream" });
            response.end(body);
        } catch {
            response.writeHead(404, headers).end("not here");
        }
    });
    await new Promise((resolve, reject) => {
        server.once("error", reject);
        server.listen(0, "127.0.0.1", resolve);
    });
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        stop: () => new Promise(resolve => { server.closeAllConnections(); server.close(resolve); }),
    };
}
