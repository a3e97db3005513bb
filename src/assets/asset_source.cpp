/*
 * Keeps the table in force, switching to the file or memory table on request.
 */
#include "assets/asset_source.h"

const AssetSource* currentAssetSource = &FILE_ASSET_SOURCE;

int selectAssetSource(int which)
{
    if (which == 0)
        currentAssetSource = &FILE_ASSET_SOURCE;
    else if (which == 1)
        currentAssetSource = &MEMORY_ASSET_SOURCE;
    return which;
}
