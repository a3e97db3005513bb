/*
 * Has the engine's writer turn a material library into material text, checks that it wrote the
 * expected number of materials, then appends the closing empty line.
 */
#include "material_text_out.h"

#include <cstdio>

#include "assets/asset_source.h"
#include "scene3d/material_text.h"

bool writeShowMaterialText(const std::string& libraryPath, const std::string& textPath, int expectedMaterials)
{
    selectAssetSource(0);
    const int written = writeMaterialText(libraryPath.c_str(), textPath.c_str());
    if (written != expectedMaterials) {
        std::fprintf(stderr, "scenegen: wrote %d of %d materials to %s\n", written, expectedMaterials,
                     textPath.c_str());
        return false;
    }
    // Opening in "ab" mode keeps the text already written.
    FILE* f = std::fopen(textPath.c_str(), "ab");
    bool ok = f && std::fputc('\n', f) != EOF;
    // fclose runs only when fopen succeeded, and a failed fputc still fails the result.
    ok = f && std::fclose(f) == 0 && ok;
    if (!ok)
        std::fprintf(stderr, "scenegen: cannot end %s\n", textPath.c_str());
    return ok;
}
