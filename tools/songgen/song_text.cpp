/*
 * Compiles song text into a Song in two passes: run first groups lines into blocks (an unindented
 * keyword line plus its indented lines) with comments stripped, then handles each block in text
 * order. Samples and phrases are registered as their blocks are met, so a phrase can only name
 * samples defined above it. Patterns are kept as source and compiled only when the order list
 * first names them, which is also when phrase uses are expanded, so phrases may appear after the
 * patterns that use them. Every error is a SongError carrying a line number, and compileSong turns
 * it into a "line N: message" string.
 */
#include "song_text.h"

#include "notes.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>

namespace {

// Carries the song-text line the error belongs to; compileSong puts it in front of the message.
struct SongError : std::runtime_error {
    int line;
    SongError(int l, const std::string& m) : std::runtime_error(m), line(l) {}
};

// Cells are already expanded from the phrase's tokens; sample is the default slot for tokens
// without '@', and 0 if the phrase has none.
struct Phrase {
    std::string name;
    int sample = 0;
    std::vector<Cell> cells;
    int line = 0;
};

// Only rows with no note, no sample and no effect count as empty; these are the rows that a
// phrase's release effect may fill.
bool isEmpty(const Cell& c) { return c.note < 0 && c.sample == 0 && !c.hasFx; }

// Element 0 of body is the pattern's own header line (added in run), so compilePattern reads
// options from body.front() and channel lines from index 1 on.
struct PatternSource {
    std::string name;
    int line = 0;
    std::vector<std::pair<int, std::string>> body;   // (line, text)
};

std::vector<std::string> splitWords(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// The whole string must be consumed, so "12x" is rejected; stoi failures such as an empty string
// or an out-of-range value are caught and reported the same way.
int parseInt(const std::string& s, int line, const char* what)
{
    try {
        size_t used = 0;
        int v = std::stoi(s, &used, 10);
        if (used == s.size()) return v;
    } catch (const std::exception&) {
    }
    throw SongError(line, std::string("bad ") + what + ": '" + s + "'");
}

// Exactly three uppercase hex digits; lowercase is rejected. For example, "A04" gives 10*256 +
// 0*16 + 4 = 0xA04, which callers split into effect 0xA and parameter 0x04.
int parseHex(const std::string& s, int line)
{
    if (s.size() != 3) throw SongError(line, "effect must be three hex digits: '" + s + "'");
    int v = 0;
    for (char ch : s) {
        int d = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10 : -1;
        if (d < 0) throw SongError(line, "effect must be three hex digits (0-9, A-F): '" + s + "'");
        v = v * 16 + d;
    }
    return v;
}

// Holds the parse state shared by all blocks; sampleHome also serves as the set of defined slots.
class Compiler {
public:
    Song& song;
    std::map<std::string, int> sampleIds;   // id -> slot
    std::map<int, int> sampleHome;          // slot -> home note
    std::map<std::string, Phrase> phrases;
    std::vector<PatternSource> patternSources;
    std::vector<std::pair<int, std::string>> orderWords;

    explicit Compiler(Song& s) : song(s) {}

    // An id match wins first; otherwise a reference starting with a digit is read as a slot
    // number, accepted only if a sample line already used that slot.
    int sampleRef(const std::string& ref, int line)
    {
        auto it = sampleIds.find(ref);
        if (it != sampleIds.end()) return it->second;
        if (!ref.empty() && std::isdigit(static_cast<unsigned char>(ref[0]))) {
            int slot = parseInt(ref, line, "sample number");
            if (sampleHome.count(slot)) return slot;
        }
        throw SongError(line, "unknown sample '" + ref + "'");
    }

    // w[0] is the keyword "sample". A repeated key=value key overwrites the earlier value. The
    // spec is only stored here, not synthesized.
    void addSample(const std::vector<std::string>& w, int line)
    {
        if (w.size() < 4) throw SongError(line, "sample needs: slot id recipe [key=value ...]");
        SampleSpec s;
        s.slot = parseInt(w[1], line, "sample slot");
        if (s.slot < 1 || s.slot > SAMPLE_SLOTS) throw SongError(line, "sample slot must be 1..31");
        if (sampleHome.count(s.slot)) throw SongError(line, "sample slot used twice");
        s.name = w[2];
        if (sampleIds.count(s.name)) throw SongError(line, "sample id used twice: " + s.name);
        s.recipe = w[3];
        s.line = line;
        for (size_t i = 4; i < w.size(); ++i) {
            size_t eq = w[i].find('=');
            if (eq == std::string::npos || eq == 0) throw SongError(line, "expected key=value: '" + w[i] + "'");
            s.params[w[i].substr(0, eq)] = w[i].substr(eq + 1);
        }
        // sampleHomeNote returns -1 both for an unknown recipe and for a bad note, so recipeNames
        // is checked to pick the right message. The home note is kept so 'x' tokens can play it.
        int home = sampleHomeNote(s);
        if (home < 0) {
            std::vector<std::string> known = recipeNames();
            if (std::find(known.begin(), known.end(), s.recipe) == known.end()) {
                std::string list;
                for (const std::string& k : known) list += " " + k;
                throw SongError(line, "unknown recipe '" + s.recipe + "' (known:" + list + ")");
            }
            throw SongError(line, "bad home note");
        }
        sampleIds[s.name] = s.slot;
        sampleHome[s.slot] = home;
        song.samples.push_back(s);
    }

    // One phrase token -> cells appended to out.
    void parseToken(const std::string& tok, int defaultSample, std::vector<Cell>& out, int line)
    {
        // Bar markers are only visual and produce no cells.
        if (tok == "|") return;
        // Tokens come from splitWords and are never empty. "_4" appends four empty cells and "_0"
        // appends none.
        if (tok[0] == '_') {
            int n = parseInt(tok.substr(1), line, "rest length");
            if (n < 0 || n > ROWS) throw SongError(line, "rest length must be 0..64");
            out.insert(out.end(), size_t(n), Cell{});
            return;
        }
        Cell c;
        // A token reads head[@sample][/effect]; the slash is split off first, so "C-2@bass/A04"
        // gives effect "A04", sample "bass" and head "C-2".
        std::string head = tok, sampleText, fxText;
        size_t slash = head.find('/');
        if (slash != std::string::npos) {
            fxText = head.substr(slash + 1);
            head = head.substr(0, slash);
        }
        size_t at = head.find('@');
        if (at != std::string::npos) {
            sampleText = head.substr(at + 1);
            head = head.substr(0, at);
        }
        int sample = sampleText.empty() ? defaultSample : sampleRef(sampleText, line);
        // A "." cell keeps the note at -1 and records a sample only when one is named explicitly.
        if (head == ".") {
            if (!sampleText.empty()) c.sample = sample;
        } else if (head == "x") {
            if (sample == 0) throw SongError(line, "'x' needs a sample");
            c.sample = sample;
            c.note = sampleHome[sample];
        } else {
            // A note without '@' in a phrase that has no sample= gets sample 0.
            c.note = parseTrackerNote(head);
            if (c.note < 0) throw SongError(line, "not a token: '" + tok + "'");
            c.sample = sample;
        }
        if (!fxText.empty()) {
            int v = parseHex(fxText, line);
            c.fx = v >> 8;
            c.param = v & 0xFF;
            c.hasFx = true;
        }
        out.push_back(c);
    }

    // Options are sample= and release=; body lines are tokenized with their own line numbers, so
    // errors point at the right line.
    void addPhrase(const std::vector<std::string>& w, const std::vector<std::pair<int, std::string>>& body, int line)
    {
        if (w.size() < 2) throw SongError(line, "phrase needs a name");
        Phrase p;
        p.name = w[1];
        p.line = line;
        if (phrases.count(p.name)) throw SongError(line, "phrase defined twice: " + p.name);
        // parseHex only yields 0..0xFFF, so -1 marks "no release".
        int release = -1;
        for (size_t i = 2; i < w.size(); ++i) {
            if (w[i].rfind("sample=", 0) == 0) p.sample = sampleRef(w[i].substr(7), line);
            else if (w[i].rfind("release=", 0) == 0) release = parseHex(w[i].substr(8), line);
            else throw SongError(line, "unknown phrase option '" + w[i] + "'");
        }
        for (const auto& [l, text] : body)
            for (const std::string& tok : splitWords(text)) parseToken(tok, p.sample, p.cells, l);
        // release: an effect (usually a volume slide) on the empty row before
        // each note, so that held notes fade instead of being cut off
        // (a vibrato there becomes vibrato + volume slide, 6xy)
        if (release >= 0)
            for (size_t i = 1; i < p.cells.size(); ++i) {
                Cell& before = p.cells[i - 1];
                if (p.cells[i].note < 0) continue;
                if (isEmpty(before)) {
                    before.fx = release >> 8;
                    before.param = release & 0xFF;
                    before.hasFx = true;
                } else if (before.note < 0 && before.hasFx && before.fx == 4 && (release >> 8) == 0xA) {
                    before.fx = 6;
                    before.param = release & 0xFF;
                }
            }
        phrases[p.name] = p;
    }

    // "name[@sample][+N|-N][%V][*R]" -> cells
    std::vector<Cell> phraseUse(const std::string& word, int line)
    {
        std::vector<Cell> cells;
        // Rests can stand directly in a pattern line without a phrase.
        if (word[0] == '_') {
            parseToken(word, 0, cells, line);
            return cells;
        }
        std::string name = word;
        int repeat = 1, volume = -1, transpose = 0;
        size_t star = name.find('*');
        if (star != std::string::npos) {
            // A repeat count of 0 or below yields no cells at all.
            repeat = parseInt(name.substr(star + 1), line, "repeat count");
            name = name.substr(0, star);
        }
        size_t pct = name.find('%');
        if (pct != std::string::npos) {
            volume = parseInt(name.substr(pct + 1), line, "volume");
            if (volume < 0 || volume > 64) throw SongError(line, "volume must be 0..64");
            name = name.substr(0, pct);
        }
        int sampleOverride = 0;
        size_t at = name.find('@');
        if (at != std::string::npos) {
            std::string rest = name.substr(at + 1);
            size_t end = rest.find_first_of("+-");
            sampleOverride = sampleRef(rest.substr(0, end), line);
            name = name.substr(0, at) + (end == std::string::npos ? "" : rest.substr(end));
        }
        size_t sign = name.find_first_of("+-");
        if (sign != std::string::npos) {
            // A '+' is dropped before parsing while a '-' is kept, so "-5" parses as negative.
            transpose = parseInt(name.substr(sign + (name[sign] == '+' ? 1 : 0)), line, "transposition");
            name = name.substr(0, sign);
        }
        auto it = phrases.find(name);
        if (it == phrases.end()) throw SongError(line, "unknown phrase '" + name + "'");
        for (int r = 0; r < repeat; ++r) {
            for (Cell c : it->second.cells) {
                // Only cells that already have a sample are redirected, so rests and bare "."
                // cells stay empty.
                if (sampleOverride && c.sample) c.sample = sampleOverride;
                if (c.note >= 0) {
                    c.note += transpose;
                    // The range is checked on each note after transposition, so a transpose that
                    // only pushes some notes out of range still fails.
                    if (c.note < FIRST_WRITTEN_NOTE || c.note > LAST_WRITTEN_NOTE)
                        throw SongError(line, "phrase " + name + " transposed by " + std::to_string(transpose) +
                                                  " leaves the range C-1..B-3");
                    // Volume becomes a 0xC effect on note cells only, and never replaces an effect
                    // the phrase already set.
                    if (volume >= 0 && !c.hasFx) {
                        c.fx = 0xC;
                        c.param = volume;
                        c.hasFx = true;
                    }
                }
                cells.push_back(c);
            }
        }
        return cells;
    }

    // Channels are searched from the last one down, and the command goes into the first cell
    // without an effect, so effects written in phrases are never overwritten.
    void placeCommand(PatternRows& rows, int row, int value, int line)
    {
        for (int ch = CHANNELS - 1; ch >= 0; --ch) {
            Cell& c = rows[size_t(row)][size_t(ch)];
            if (!c.hasFx) {
                c.fx = value >> 8;
                c.param = value & 0xFF;
                c.hasFx = true;
                return;
            }
        }
        throw SongError(line, "no channel with a free effect on row " + std::to_string(row));
    }

    // Commands are collected first and placed only after all channel lines are filled, so they use
    // effect columns the channels left free.
    CompiledPattern compilePattern(const PatternSource& src)
    {
        CompiledPattern pat;
        pat.name = src.name;
        std::vector<std::pair<int, int>> commands;   // row, value
        std::vector<std::string> head = splitWords(src.body.front().second);
        for (size_t i = 2; i < head.size(); ++i) {
            if (head[i].rfind("speed=", 0) == 0) {
                int s = parseInt(head[i].substr(6), src.line, "speed");
                // Limiting speed to 1..31 keeps the command within 0xF01..0xF1F.
                if (s < 1 || s > 31) throw SongError(src.line, "speed must be 1..31");
                commands.push_back({0, 0xF00 | s});
            } else {
                throw SongError(src.line, "unknown pattern option '" + head[i] + "'");
            }
        }
        // Each channel may be given by one line only.
        bool used[CHANNELS] = {};
        for (size_t b = 1; b < src.body.size(); ++b) {
            int line = src.body[b].first;
            std::vector<std::string> w = splitWords(src.body[b].second);
            if (w.empty()) continue;
            if (w[0] == "at") {
                if (w.size() != 3) throw SongError(line, "at needs: row effect");
                int row = parseInt(w[1], line, "row");
                if (row < 0 || row >= ROWS) throw SongError(line, "row must be 0..63");
                commands.push_back({row, parseHex(w[2], line)});
                continue;
            }
            if (w[0].size() < 2 || w[0].back() != ':') throw SongError(line, "expected 'N:' or 'at'");
            int ch = parseInt(w[0].substr(0, w[0].size() - 1), line, "channel");
            if (ch < 0 || ch >= CHANNELS) throw SongError(line, "channel must be 0..9");
            if (used[ch]) throw SongError(line, "channel " + std::to_string(ch) + " given twice");
            used[ch] = true;
            // a line ending in "cut" may run past the pattern's end (echoes)
            bool cut = w.back() == "cut";
            if (cut) w.pop_back();
            std::vector<Cell> cells;
            for (size_t i = 1; i < w.size(); ++i) {
                std::vector<Cell> part = phraseUse(w[i], line);
                cells.insert(cells.end(), part.begin(), part.end());
            }
            // Rows past 64 are always dropped; "cut" only silences the warning.
            if (cells.size() > size_t(ROWS) && !cut)
                song.warnings.push_back("pattern " + src.name + " channel " + std::to_string(ch) + ": " +
                                        std::to_string(cells.size()) + " rows, cut to 64");
            // Channels that have no line keep default cells.
            for (size_t r = 0; r < cells.size() && r < size_t(ROWS); ++r) pat.rows[r][size_t(ch)] = cells[r];
        }
        // Errors from placing commands, including those from "at" lines, report the pattern's
        // header line.
        for (auto [row, value] : commands) placeCommand(pat.rows, row, value, src.line);
        return pat;
    }

    // Pass one builds blocks; pass two dispatches them, then compiles patterns in order-list
    // order.
    void run(const std::string& text)
    {
        std::istringstream in(text);
        std::string raw;
        int lineNo = 0;
        // blocks: a keyword line at column 0 and its indented lines
        struct Block {
            int line;
            std::string head;
            std::vector<std::pair<int, std::string>> body;
        };
        std::vector<Block> blocks;
        while (std::getline(in, raw)) {
            ++lineNo;
            // a comment starts with '#' at the start of a word ("C#2" is a note)
            size_t hash = raw.find('#');
            // A '#' at index 0 always starts a comment because the loop stops when hash is 0.
            while (hash != std::string::npos && hash > 0 && raw[hash - 1] != ' ' && raw[hash - 1] != '\t')
                hash = raw.find('#', hash + 1);
            std::string line = hash == std::string::npos ? raw : raw.substr(0, hash);
            // Blank and comment-only lines are skipped before the indentation check, so they never
            // break a block.
            if (splitWords(line).empty()) continue;
            if (line[0] == ' ' || line[0] == '\t') {
                if (blocks.empty()) throw SongError(lineNo, "indented line outside a block");
                blocks.back().body.push_back({lineNo, line});
            } else {
                blocks.push_back({lineNo, line, {}});
            }
        }
        for (const Block& b : blocks) {
            std::vector<std::string> w = splitWords(b.head);
            // Blank heads were skipped, so w always has at least one word.
            const std::string& k = w[0];
            if (k == "title") {
                // Only the first word after "title" is kept.
                song.title = w.size() > 1 ? w[1] : "";
            } else if (k == "restart") {
                if (w.size() != 2) throw SongError(b.line, "restart needs one number");
                song.restart = parseInt(w[1], b.line, "restart");
            } else if (k == "sample") {
                addSample(w, b.line);
            } else if (k == "phrase") {
                addPhrase(w, b.body, b.line);
            } else if (k == "pattern") {
                if (w.size() < 2) throw SongError(b.line, "pattern needs a name");
                PatternSource src{w[1], b.line, {{b.line, b.head}}};
                src.body.insert(src.body.end(), b.body.begin(), b.body.end());
                for (const auto& other : patternSources)
                    if (other.name == src.name) throw SongError(b.line, "pattern defined twice: " + src.name);
                patternSources.push_back(src);
            } else if (k == "order") {
                for (size_t i = 1; i < w.size(); ++i) orderWords.push_back({b.line, w[i]});
                for (const auto& [l, t] : b.body)
                    for (const std::string& word : splitWords(t)) orderWords.push_back({l, word});
            } else {
                throw SongError(b.line, "unknown keyword '" + k + "'");
            }
            // Only phrase, pattern and order blocks may have indented lines.
            if (k != "phrase" && k != "pattern" && k != "order" && !b.body.empty())
                throw SongError(b.body.front().first, "unexpected indented line");
        }
        // Reported at the last line of the text, since no single line is at fault.
        if (orderWords.empty()) throw SongError(lineNo, "no order list");
        if (orderWords.size() > 128) throw SongError(orderWords[128].first, "more than 128 orders");
        // A pattern is compiled once, at its first use, and numbered by first appearance: "intro
        // verse intro" gives intro 0, verse 1 and orders 0, 1, 0.
        std::map<std::string, int> numbers;
        for (const auto& [l, name] : orderWords) {
            auto it = numbers.find(name);
            if (it == numbers.end()) {
                const PatternSource* src = nullptr;
                for (const auto& s : patternSources)
                    if (s.name == name) src = &s;
                if (!src) throw SongError(l, "unknown pattern '" + name + "'");
                int number = int(song.patterns.size());
                song.patterns.push_back(compilePattern(*src));
                it = numbers.emplace(name, number).first;
            }
            song.orders.push_back(it->second);
        }
        // Unplayed patterns are never compiled, so errors inside them are not reported, only this
        // warning.
        for (const auto& s : patternSources)
            if (!numbers.count(s.name)) song.warnings.push_back("pattern " + s.name + " is never played");
        // Checked only after the orders are built, because the valid range is 0..orders-1.
        if (song.restart < 0 || song.restart >= int(song.orders.size()))
            throw SongError(lineNo, "restart must name an order position");
    }
};

}  // namespace

// song is reset first; on failure it keeps whatever was built before the error. Only SongError is
// caught here.
bool compileSong(const std::string& text, Song& song, std::string& error)
{
    song = Song{};
    Compiler c(song);
    try {
        c.run(text);
        return true;
    } catch (const SongError& e) {
        error = "line " + std::to_string(e.line) + ": " + e.what();
        return false;
    }
}
