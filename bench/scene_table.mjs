// The scenes' last MusicPositions and names, read from where the show keeps
// them (src/shell/scene.h), for the benchmarks that sort frames by scene.
// Index 0 is unused, as in the show.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const HEADER = join(dirname(fileURLToPath(import.meta.url)), "..", "src", "shell", "scene.h");
const text = readFileSync(HEADER, "utf8");

// The initialiser of `name[...] = { ... }`, entry by entry.
function entries(name) {
    const found = new RegExp(`\\b${name}\\s*\\[[^\\]]*\\]\\s*=\\s*\\{([^}]*)\\}`).exec(text);
    if (!found)
        throw new Error(`${HEADER}: ${name} not found`);
    return found[1].split(",").map(entry => entry.trim()).filter(entry => entry !== "");
}

export const SCENE_LAST = entries("SCENE_LAST_POSITION").map(Number);
export const SCENE_NAMES = entries("SCENE_NAMES").map(entry => JSON.parse(entry));

if (SCENE_LAST.length !== SCENE_NAMES.length || SCENE_LAST.some(Number.isNaN))
    throw new Error(`${HEADER}: scene positions and names do not pair up`);
