#pragma once
// Whole-buffer mixing of two pictures. Every byte of every pixel (the top byte
// included) is an independent 8-bit channel, so the pixel format does not matter.
// The destination may be either source: each byte is read before the byte at the
// same position is written, and no other position is touched.

// destination = first x (255 - weight) / 255 + second x weight / 255, each term
// rounded down. Weight 0 gives the first picture, 255 the second; weights outside
// 0..255 are held at the nearest end.
void crossfade(const void* first, const void* second, void* destination, int pixelCount, int weight);

// destination = first x firstWeight / 255 + second x secondWeight / 255, each term
// rounded down and the sum saturated to 0..255. 255 keeps a picture as it is.
void addWeighted(const void* first, const void* second, void* destination, int pixelCount,
                 int firstWeight, int secondWeight);

// The widest vector path the processor has is used; tests and benchmarks can
// choose a narrower one. Every path gives the same bytes. In a browser the
// widest is Sse2, a 16-byte path on WebAssembly's vectors.
enum class BlendPath { Tables, Sse2, Avx2, Avx512 };

// Chooses a path; false (and no change) when the processor lacks it.
bool setBlendPath(BlendPath path);
BlendPath blendPath();
