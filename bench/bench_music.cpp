// Speed of the music engine: seconds of audio rendered per CPU second for the
// built-in module (10 channels, 8-bit, 44100 Hz), through the audio callback's
// own logic (2048-sample buffers, one replay tick per 1000 samples) from the
// start to the song's freeze. The peer, measured in the same run, is Debian's
// xmp rendering the same module to a file with its fastest comparable
// settings (mono, 8-bit, nearest neighbour):
//     xmp -q -m -b 8 -i nearest -o out.wav module.mod
// Its CPU time is the child's user + system time. After the runs a summary
// gives both rates and their ratio; the goal is at least twice xmp's rate.
// The exit status is 1 when the goal is missed, and when it cannot be checked
// because xmp is missing or failed (the summary says so).

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "embedded_assets.h"
#include "sound/mixer.h"
#include "sound/module.h"
#include "sound/music_feed.h"
#include "sound/player.h"

namespace {

// The module as built in, before any decoding (loading decodes in place).
const std::vector<uint8_t>& pristineModule()
{
    static const std::vector<uint8_t> bytes(BuiltinModule, BuiltinModule + BuiltinModuleSize());
    return bytes;
}

// Renders the whole song once; returns the seconds of audio made.
double renderSong(std::vector<uint8_t>& work, std::vector<uint8_t>& buffer)
{
    const std::vector<uint8_t>& pristine = pristineModule();
    std::memcpy(work.data(), pristine.data(), pristine.size());
    installVoiceControl(nullptr);
    initMixer(OUTPUT_RATE);
    MIXER_VOICE_CONTROL.setAmplification(64);
    if (!loadAndStartModule(work.data(), pristine.size()))
        return 0;
    MusicFeed feed;
    long samples = 0;
    do {
        feedMusic(feed, buffer.data(), BUFFER_SAMPLES, 0);
        samples += BUFFER_SAMPLES;
    } while (player.speed != 0 && samples < 3600L * OUTPUT_RATE);
    return double(samples) / OUTPUT_RATE;
}

void EngineBuiltinModule(benchmark::State& state)
{
    std::vector<uint8_t> work(pristineModule().size() + 64, 0);
    std::vector<uint8_t> buffer(BUFFER_SAMPLES);
    double audio = 0;
    for (auto _ : state) {
        audio += renderSong(work, buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    if (audio == 0)
        state.SkipWithError("the built-in module does not load");
    state.counters["audio_s"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
}
BENCHMARK(EngineBuiltinModule)->Unit(benchmark::kMillisecond)->MinTime(2.0);

double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void XmpPeer(benchmark::State& state)
{
    char dir[] = "/tmp/bench_music_XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string modulePath = std::string(dir) + "/module.mod";
    const std::string wavPath = std::string(dir) + "/out.wav";
    FILE* f = std::fopen(modulePath.c_str(), "wb");
    std::fwrite(pristineModule().data(), 1, pristineModule().size(), f);
    std::fclose(f);
    double audio = 0;
    bool failed = false;
    for (auto _ : state) {
        double before = childCpuSeconds();
        pid_t pid = fork();
        if (pid == 0) {
            execlp("xmp", "xmp", "-q", "-m", "-b", "8", "-i", "nearest", "-o", wavPath.c_str(),
                   modulePath.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        state.SetIterationTime(childCpuSeconds() - before);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            failed = true;
            break;
        }
        FILE* wav = std::fopen(wavPath.c_str(), "rb");
        if (wav) {
            std::fseek(wav, 0, SEEK_END);
            audio += double(std::ftell(wav) - 44) / OUTPUT_RATE;  // 8-bit mono after the header
            std::fclose(wav);
        }
    }
    std::remove(wavPath.c_str());
    std::remove(modulePath.c_str());
    rmdir(dir);
    if (failed) {
        state.SkipWithError("xmp (Debian package xmp) is missing or failed");
        return;
    }
    state.counters["audio_s"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
}
BENCHMARK(XmpPeer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Keeps each run's audio rate, or its error, for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                errors[run.benchmark_name()] = run.error_message;
                continue;
            }
            auto it = run.counters.find("audio_s");
            if (it != run.counters.end())
                rates[run.benchmark_name()] = it->second.value;
        }
    }
    std::map<std::string, double> rates;
    std::map<std::string, std::string> errors;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    double ours = 0, xmp = 0;
    for (const auto& [name, rate] : reporter.rates) {
        if (name.rfind("EngineBuiltinModule", 0) == 0)
            ours = rate;
        if (name.rfind("XmpPeer", 0) == 0)
            xmp = rate;
    }
    for (const auto& [name, error] : reporter.errors) {
        std::printf("\n%s failed: %s: the goal (engine >= 2 x xmp) is not checked\n", name.c_str(), error.c_str());
        return 1;
    }
    if (ours == 0)
        return 0;  // a filtered run without the engine
    std::printf("\nengine: %.0f s of audio per CPU second (%.0f x real time)\n", ours, ours);
    if (xmp == 0) {
        std::printf("xmp peer not run (filtered out): the goal is not checked\n");
        return 0;
    }
    const double ratio = ours / xmp;
    const bool pass = ratio >= 2.0;
    std::printf("xmp -m -b 8 -i nearest: %.0f s of audio per CPU second\n", xmp);
    std::printf("engine / xmp: %.2f (goal >= 2) %s\n", ratio, pass ? "ok" : "MISSED");
    return pass ? 0 : 1;
}
