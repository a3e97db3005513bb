// The browser's sound output for sound_device_web.cpp (linked with
// --js-library). The program mixes on the page's thread, so the sound is mixed
// ahead of time: every 2048-sample buffer becomes an AudioBufferSourceNode
// started at its exact place on the AudioContext's clock, back to back, with
// about a second of sound waiting (the queue the program asks for), enough to
// outlast a stall of the page.
// The buffers are numbered by their first sample of the song, so the sample
// reaching the listener at any moment is known (soundOutputHeardSample), and
// the picture can show the replay state of that sample.
//
// The queue is topped up by a timer, and each time a buffer ends (an event the
// browser delivers even where it slows a hidden page's timers down). Stopping
// stops every buffer at once.

mergeInto(LibraryManager.library, {
  $soundOutput__deps: ['$getWasmTableEntry'],
  $soundOutput: {
    context: null,
    gain: null,         // every buffer plays through it; disconnected on stop
    sources: null,      // the buffers scheduled and not yet ended
    running: false,
    timer: 0,
    rate: 44100,
    samples: 2048,      // per buffer
    bytesPerSample: 1,  // 1: unsigned 8-bit, 2: signed 16-bit
    fill: 0,            // the program's function that mixes the next buffer
    buffer: 0,          // into this memory
    queue: 1,           // seconds of sound kept scheduled ahead
    fed: 0,             // samples scheduled so far
    // Stretches of the sample clock: sample s of the song plays at context
    // time time + (s - sample) / rate within the stretch that holds it. A new
    // stretch starts only after the queue ran dry (a gap).
    stretches: [],
    gaps: 0,

    nextTime: function() {
      var stretch = soundOutput.stretches[soundOutput.stretches.length - 1];
      return stretch.time + (soundOutput.fed - stretch.sample) / soundOutput.rate;
    },

    // A moment 50 ms from now on the context's clock, on a whole sample.
    startTime: function() {
      var s = soundOutput;
      return Math.ceil((s.context.currentTime + 0.05) * s.rate) / s.rate;
    },

    // Plays a mixed buffer from context time `when`.
    play: function(audio, when) {
      var source = soundOutput.context.createBufferSource();
      source.buffer = audio;
      source.connect(soundOutput.gain);
      source.onended = function() {
        soundOutput.sources.delete(this);
        soundOutput.feed();
      };
      source.start(when);
      soundOutput.sources.add(source);
    },

    feed: function() {
      var s = soundOutput;
      if (!s.running) return;
      var now = s.context.currentTime;
      // The first buffer, or the queue ran dry: a new stretch. Its first
      // quarter of a second is mixed before its start time is taken, so the
      // time spent mixing (long on a slow or busy machine) never puts a
      // buffer's start in the past; the rest of the queue follows on the next
      // calls, each buffer started as soon as it is mixed.
      var starting = !s.stretches.length || s.nextTime() < now + 0.01;
      if (starting && s.stretches.length) ++s.gaps;
      var first = s.fed;
      var ahead = starting ? 0 : s.nextTime() - now;
      var limit = starting ? Math.min(s.queue, 0.25) : s.queue;
      var held = [];
      var stats = Module["showStats"];
      while (s.running && ahead < limit) {
        {{{ makeDynCall('v', 's.fill') }}}();
        var audio = s.context.createBuffer(1, s.samples, s.rate);
        var data = audio.getChannelData(0);
        if (s.bytesPerSample == 1) {
          for (var i = 0; i < s.samples; ++i) data[i] = (HEAPU8[s.buffer + i] - 128) / 128;
        } else {
          var at = s.buffer >> 1;
          for (var i = 0; i < s.samples; ++i) data[i] = HEAP16[at + i] / 0x8000;
        }
        if (starting) held.push(audio);
        else s.play(audio, s.nextTime());
        s.fed += s.samples;
        ahead += s.samples / s.rate;
        if (stats) stats.audioCallbacks++;
      }
      if (!starting || !s.running) return;
      var time = s.startTime();
      s.stretches.push({ sample: first, time: time });
      if (s.stretches.length > 64) s.stretches.shift();
      for (var n = 0; n < held.length; ++n) s.play(held[n], time + n * s.samples / s.rate);
    },

    // The context time whose sound reaches the listener at performanceMs (a
    // performance.now() time): from the browser's output timestamp where it
    // gives one, else from currentTime less the reported latencies.
    heardTime: function(performanceMs) {
      var context = soundOutput.context;
      if (context.getOutputTimestamp) {
        var stamp = context.getOutputTimestamp();
        if (stamp.performanceTime > 0)
          return stamp.contextTime + (performanceMs - stamp.performanceTime) / 1000;
      }
      return context.currentTime - (context.baseLatency || 0) - (context.outputLatency || 0) +
             (performanceMs - performance.now()) / 1000;
    },
  },

  soundOutputOpen__deps: ['$soundOutput'],
  soundOutputOpen: function(rate, samples, bytesPerSample) {
    var Context = typeof AudioContext != 'undefined' ? AudioContext :
                  typeof webkitAudioContext != 'undefined' ? webkitAudioContext : null;
    if (!Context) return 0;
    try {
      var context = new Context();
      var gain = context.createGain();
      gain.connect(context.destination);
      soundOutput.context = context;
      soundOutput.gain = gain;
    } catch (e) {
      return 0;
    }
    soundOutput.rate = rate;
    soundOutput.samples = samples;
    soundOutput.bytesPerSample = bytesPerSample;
    soundOutput.sources = new Set();
    return 1;
  },

  soundOutputStart__deps: ['$soundOutput'],
  soundOutputStart: function(fill, buffer, queueSeconds) {
    var s = soundOutput;
    s.fill = fill;
    s.buffer = buffer;
    s.queue = queueSeconds;
    s.fed = 0;
    s.stretches = [];
    s.gaps = 0;
    s.running = true;
    s.feed();
    s.timer = setInterval(s.feed, 20);
  },

  soundOutputStop__deps: ['$soundOutput'],
  soundOutputStop: function() {
    var s = soundOutput;
    s.running = false;
    if (s.timer) clearInterval(s.timer);
    s.timer = 0;
    if (s.sources) {
      s.sources.forEach(function(source) {
        source.onended = null;
        try { source.stop(); } catch (e) {}
      });
      s.sources.clear();
    }
    if (s.gain) s.gain.disconnect();
  },

  // The song's sample reaching the listener at performanceMs: fractional, below
  // 0 before the first one, held at a stretch's end while the queue is dry.
  soundOutputHeardSample__deps: ['$soundOutput'],
  soundOutputHeardSample: function(performanceMs) {
    var s = soundOutput;
    if (!s.stretches.length) return -1e9;
    var time = s.heardTime(performanceMs);
    var n = s.stretches.length - 1;
    while (n > 0 && s.stretches[n].time > time) --n;
    var stretch = s.stretches[n];
    var sample = stretch.sample + (time - stretch.time) * s.rate;
    var end = n + 1 < s.stretches.length ? s.stretches[n + 1].sample : s.fed;
    return Math.min(sample, end);
  },
});
