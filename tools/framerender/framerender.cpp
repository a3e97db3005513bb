// framerender: composes the frame the show would present at a given scene and
// scene time, without SDL and without playing up to it, and writes it as PNG;
// or writes a labelled contact sheet of the whole show.
//
//   framerender -s 3 -d 500 -o zoom.png                 scene 3 at d = 500
//   framerender -s 1 -d 700 -y 9 --presented -o a.png   with the beat caption, as on screen
//   framerender -t 95.5 -o at95.png                     the frame drawn at 95.5 s of the song
//   framerender --sheet show.png                        the whole show, several frames a scene
//   framerender --list                                  the schedule: scenes, times, frames
//   framerender --inputs "scene 3 d 412 ..." -o a.png   a frame of a real run, from its record
//   framerender --replay records.txt --presented -o DIR  one such frame per line: DIR/frame_<line>.png
//
// The frames are those of the show played at a fixed frame rate (--fps,
// default 60) from the song's first row: the same scene code, the timeline's
// state taken from the schedule of that run (see tools/offline). A frame of a
// real run (the browser's page, say) is drawn instead from its record
// (shell/frame_inputs.h): the scene, d, the state the frame found and the
// clock and music readings it took.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame_render.h"
#include "png_frames.h"
#include "shell/frame_inputs.h"
#include "song_table.h"
#include "shell/timeline.h"

namespace {

void usage()
{
    std::fputs(
        "usage: framerender [options]\n"
        "  -s N, --scene N      scene 1..8 (default 1)\n"
        "  -d D, --time D       scene time in ticks of 1/70 s (default 0)\n"
        "  -t S, --at S         the frame the show draws S seconds into the song\n"
        "  -p MP, --position MP the MusicPosition the frame reads (default: the song's)\n"
        "  -y N, --sync N       the beat counter the frame reads (default: the song's)\n"
        "  --presented          640 x 480 as on the screen, with the dark odd lines\n"
        "  --fps F              frame rate of the show's schedule (default 60)\n"
        "  -o FILE              output PNG (default frame.png)\n"
        "  --sheet FILE         a contact sheet of the whole show instead of one frame\n"
        "  --per-scene K        frames per scene on the sheet (default 6)\n"
        "  --frames DIR         keep the sheet's frames and manifest in DIR\n"
        "  --list               print the schedule of the show\n"
        "  --inputs RECORD      the frame a run drew from this record (shell/frame_inputs.h)\n"
        "  --replay FILE        a record per line: -o DIR gets DIR/frame_<line>.png (from 0)\n",
        stderr);
}

std::string describe(const FrameRequest& r, const RenderedFrame& f)
{
    char text[160];
    std::snprintf(text, sizeof text, "%d %s  d=%d  %.2f s  MP %u  sync %d%s", r.scene,
                  SCENE_NAMES[r.scene], r.d, double(f.micros) / 1e6, f.position, f.sync,
                  f.scheduled ? "" : "  (between the show's frames)");
    return text;
}

void listSchedule(const ShowSchedule& plan)
{
    std::printf("%d frames at %d per second\n", int(plan.frames.size()), plan.framesPerSecond);
    for (int s = 1; s <= SCENE_COUNT; ++s) {
        int n = plan.frameCount(s);
        if (n == 0) {
            std::printf("scene %d %-9s no frames\n", s, SCENE_NAMES[s]);
            continue;
        }
        const ScheduledFrame& a = plan.frames[size_t(plan.firstFrame[s])];
        const ScheduledFrame& b = plan.frames[size_t(plan.firstFrame[s + 1] - 1)];
        std::printf("scene %d %-9s %8.3f s .. %8.3f s  %5d frames  d %d..%d\n", s, SCENE_NAMES[s],
                    double(a.micros) / 1e6, double(b.micros) / 1e6, n, a.d, b.d);
    }
    std::printf("opening fade-out from d=%d, zoom smear from d=%d\n", plan.fadeStart, plan.blurStart);
}

// The frames the sheet shows: an even spread over each scene plus the moments
// an even spread would likely miss.
struct SheetFrame {
    FrameRequest request;
    std::string note;
};

std::vector<SheetFrame> sheetFrames(const ShowSchedule& plan, int perScene)
{
    std::vector<SheetFrame> out;
    for (int s = 1; s <= SCENE_COUNT; ++s) {
        int n = plan.frameCount(s);
        for (int i = 0; i < perScene && n > 0; ++i) {
            int index = plan.firstFrame[s] + (perScene == 1 ? 0 : int(int64_t(n - 1) * i / (perScene - 1)));
            SheetFrame f;
            f.request.scene = s;
            f.request.d = plan.frames[size_t(index)].d;
            out.push_back(f);
            if (s == 3 && plan.blurStart >= 0 && i == perScene / 2) {
                SheetFrame smear;
                smear.request.scene = 3;
                smear.request.d = plan.blurStart;
                smear.note = "  smear";
                out.push_back(smear);
            }
        }
        if (s == 1) {
            // The first frame with the beat caption.
            for (int i = plan.firstFrame[1]; i < plan.firstFrame[2]; ++i) {
                int beat = songBeatAt(plan.frames[size_t(i)].micros);
                if (beat >= 7 && beat <= 15) {
                    SheetFrame beatFrame;
                    beatFrame.request.scene = 1;
                    beatFrame.request.d = plan.frames[size_t(i)].d;
                    beatFrame.note = "  beat";
                    out.push_back(beatFrame);
                    break;
                }
            }
        }
    }
    return out;
}

int writeSheet(const ShowSchedule& plan, const std::string& sheet, std::string dir, int perScene,
               bool presented)
{
    bool temporary = dir.empty();
    if (temporary) {
        char pattern[] = "/tmp/framerender.XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("framerender: mkdtemp");
            return 1;
        }
        dir = pattern;
    } else if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) {
        std::fprintf(stderr, "framerender: cannot make %s\n", dir.c_str());
        return 1;
    }
    const std::string manifestPath = dir + "/manifest.txt";
    FILE* manifest = std::fopen(manifestPath.c_str(), "w");
    if (!manifest) {
        std::fprintf(stderr, "framerender: cannot write %s\n", manifestPath.c_str());
        return 1;
    }
    int lastScene = 0, number = 0;
    for (const SheetFrame& f : sheetFrames(plan, perScene)) {
        if (f.request.scene != lastScene) {
            lastScene = f.request.scene;
            std::fprintf(manifest, "== %d %s (%d frames at %d per second)\n", lastScene,
                         SCENE_NAMES[lastScene], plan.frameCount(lastScene), plan.framesPerSecond);
        }
        RenderedFrame frame = renderShowFrame(plan, f.request);
        char name[64];
        std::snprintf(name, sizeof name, "frame_%02d_%d_%05d.png", ++number, f.request.scene, f.request.d);
        if (!writeFramePng(dir + "/" + name, frame.pixels, presented)) {
            std::fprintf(stderr, "framerender: cannot write %s/%s\n", dir.c_str(), name);
            std::fclose(manifest);
            return 1;
        }
        char label[120];
        std::snprintf(label, sizeof label, "d=%d  %.1f s  MP %u%s", f.request.d,
                      double(frame.micros) / 1e6, frame.position, f.note.c_str());
        std::fprintf(manifest, "%s | %s\n", name, label);
    }
    std::fclose(manifest);
    std::string command = std::string("'") + CONTACTSHEET_PATH + "' --root '" + dir + "' --width " +
                          std::to_string(presented ? 2 * 4 * 660 : 4 * 660 + 20) + " '" + sheet +
                          "' '" + manifestPath + "'";
    int status = std::system(command.c_str());
    if (temporary)
        std::system(("rm -rf '" + dir + "'").c_str());
    if (status != 0) {
        std::fprintf(stderr, "framerender: contactsheet failed\n");
        return 1;
    }
    std::fprintf(stderr, "framerender: wrote %s (%d frames)\n", sheet.c_str(), number);
    return 0;
}

// Draws recorded frames; a record that cannot be read, or whose frame asks
// for other readings than it holds, fails the run.
int replayFrames(const std::vector<std::string>& records, const std::string& output, bool single,
                 bool presented)
{
    for (size_t i = 0; i < records.size(); ++i) {
        FrameInputs inputs;
        if (!parseFrameInputs(records[i].c_str(), inputs)) {
            std::fprintf(stderr, "framerender: not a frame record: %s\n", records[i].c_str());
            return 2;
        }
        const ReplayedFrame frame = renderRecordedFrame(inputs);
        if (!frame.readingsMatched) {
            std::fprintf(stderr, "framerender: the frame read the clock or the music otherwise than recorded: %s\n",
                         records[i].c_str());
            return 1;
        }
        const std::string path = single ? output : output + "/frame_" + std::to_string(i) + ".png";
        if (!writeFramePng(path, frame.pixels, presented)) {
            std::fprintf(stderr, "framerender: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    FrameRequest request;
    std::string output = "frame.png", sheet, framesDir, replayFile;
    std::vector<std::string> records;
    double at = 0;
    bool hasAt = false;
    int fps = 60, perScene = 6;
    bool presented = false, list = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "-s" || a == "--scene") {
            request.scene = std::atoi(value());
        } else if (a == "-d" || a == "--time") {
            request.d = std::atoi(value());
        } else if (a == "-t" || a == "--at") {
            at = std::atof(value());
            hasAt = true;
        } else if (a == "-p" || a == "--position") {
            request.hasPosition = true;
            request.position = unsigned(std::strtoul(value(), nullptr, 10));
        } else if (a == "-y" || a == "--sync") {
            request.hasSync = true;
            request.sync = std::atoi(value());
        } else if (a == "--presented") {
            presented = true;
        } else if (a == "--fps") {
            fps = std::atoi(value());
        } else if (a == "-o") {
            output = value();
        } else if (a == "--sheet") {
            sheet = value();
        } else if (a == "--per-scene") {
            perScene = std::atoi(value());
        } else if (a == "--frames") {
            framesDir = value();
        } else if (a == "--inputs") {
            records.push_back(value());
        } else if (a == "--replay") {
            replayFile = value();
        } else if (a == "--list") {
            list = true;
        } else {
            usage();
            return a == "-h" || a == "--help" ? 0 : 2;
        }
    }
    if (request.scene < 1 || request.scene > SCENE_COUNT || fps < 1 || perScene < 1) {
        usage();
        return 2;
    }

    if (!replayFile.empty()) {
        FILE* file = std::fopen(replayFile.c_str(), "r");
        if (!file) {
            std::fprintf(stderr, "framerender: cannot read %s\n", replayFile.c_str());
            return 1;
        }
        char line[1024];
        std::vector<std::string> lines;
        while (std::fgets(line, sizeof line, file)) {
            line[std::strcspn(line, "\r\n")] = 0;
            if (line[0] != 0)
                lines.push_back(line);
        }
        std::fclose(file);
        return replayFrames(lines, output, false, presented);
    }
    if (!records.empty())
        return replayFrames(records, output, records.size() == 1, presented);

    const ShowSchedule plan = planShow(fps);
    if (list) {
        listSchedule(plan);
        return 0;
    }
    if (!sheet.empty())
        return writeSheet(plan, sheet, framesDir, perScene, presented);

    if (hasAt) {
        // The last frame the show draws at or before that time.
        const int64_t micros = int64_t(at * 1e6);
        const ScheduledFrame* found = nullptr;
        for (const ScheduledFrame& f : plan.frames)
            if (f.micros <= micros)
                found = &f;
        if (!found) {
            std::fprintf(stderr, "framerender: the show draws no frame by %.3f s\n", at);
            return 1;
        }
        request.scene = found->scene;
        request.d = found->d;
    }
    RenderedFrame frame = renderShowFrame(plan, request);
    if (!writeFramePng(output, frame.pixels, presented)) {
        std::fprintf(stderr, "framerender: cannot write %s\n", output.c_str());
        return 1;
    }
    std::fprintf(stderr, "framerender: %s -> %s\n", describe(request, frame).c_str(), output.c_str());
    return 0;
}
