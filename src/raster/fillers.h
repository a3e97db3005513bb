#pragma once
// The polygon fillers: each turns the edge tables of the polygon just walked
// into pixels, scan line by scan line from the bottom row up, each span from
// right to left. One filler per mode and pixel depth (render_mode.cpp).

// 32-bit targets (0x00RRGGBB words).
void fillFlat32();                   // 0x001
void fillGouraud32();                // 0x002
void fillTexture32();                // 0x004, 0x008
void fillTextureShaded32();          // 0x006
void fillTextureMultiply32();        // 0x204, 0x208
void fillTwoTextures32();            // 0x00C
void fillBump32();                   // 0x010
void fillFlatZ32();                  // 0x041, 0x0C1
void fillFlatMultiplyZ32();          // 0x241, 0x2C1
void fillGouraudZ32();               // 0x042
void fillTextureZ32();               // 0x044, 0x048
void fillTwoTexturesZ32();           // 0x04C
void fillBumpZ32();                  // 0x050
void fillScreenMapZ32();             // 0x060, 0x0E0
void fillTexturePerspZ32();          // 0x0C4, 0x0C8
void fillTextureShadedPerspZ32();    // 0x0C6
void fillTextureMultiplyPerspZ32();  // 0x2C4, 0x2C8
void fillTwoTexturesPerspZ32();      // 0x0CC
void fillBumpPerspZ32();             // 0x0D0

// 8-bit targets (palette indexes; sums wrap modulo 256).
void fillFlat8();                    // 0x001
void fillGouraud8();                 // 0x002
void fillTexture8();                 // 0x004, 0x008
void fillTextureShaded8();           // 0x006
void fillTwoTextures8();             // 0x00C
void fillTwoTexturesKeyed8();        // 0x20C
void fillBump8();                    // 0x010
void fillFlatZ8();                   // 0x041, 0x0C1
void fillGouraudZ8();                // 0x042
void fillTextureZ8();                // 0x044, 0x048
void fillTwoTexturesZ8();            // 0x04C
void fillBumpZ8();                   // 0x050
void fillTexturePerspZ8();           // 0x0C4, 0x0C8
void fillTextureShadedPerspZ8();     // 0x0C6
void fillTwoTexturesPerspZ8();       // 0x0CC
void fillBumpPerspZ8();              // 0x0D0
