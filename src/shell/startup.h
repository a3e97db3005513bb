#pragma once
// The program from start to end: start-up in its fixed order, the timeline,
// shutdown and the closing line.

// The steps of the start-up in the order runShow takes them.
enum class StartupStep {
    SoundDevice,    // selectSoundDevice
    Module,         // the built-in module loaded and started
    Display,        // openDisplay
    DivisionTable,  // buildDivisionTable
    MusicClock,     // startMusicClock
    FirstRow,       // the wait for the music's first row
    Pictures,       // prepareShowPictures
};

// Hooks into runShow for timing its real steps (the start-up probe of the
// benchmarks); the program sets none.
struct StartupHooks {
    void (*stepDone)(StartupStep step) = nullptr;  // as each step ends, in order
    bool (*framePresented)() = nullptr;            // as in TimelineState
};

// Runs the show with the program's arguments (only the last character of the
// program's path is looked at) and returns the exit status:
//   0  after the show or a quit request, and when a 3D scene cannot be built
//      (its message printed, the show ended at once)
//   1  no sound output could be opened ("Music device failure.")
//   2  the display (window or full screen) could not be opened
//   3  the built-in module could not be loaded
// The messages of 2 and 3 go to the standard error. Once per process: the
// built-in module is decoded where it lies.
int runShow(int argc, char** argv, const StartupHooks& hooks = {});

// The start-up steps between the first played row and the first tickClock
// call: InvertedIntroPicture made from IntroPictureA, SpritePicture halved in
// brightness, the font set up, the two 3D scenes built. Once per process (the
// sprite is halved in place). Tools that compose frames without the whole
// start-up call this after buildDivisionTable. 0 on success; 1 when a 3D scene
// could not be built (its message is printed on the standard output).
int prepareShowPictures();
