// Picture files that open but cannot be read as pictures: a file too large to
// load, a folder and an empty file give each loader's defined failure (result
// and status text or message), never a crash, and loadTexture gives none.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "assets/asset_source.h"
#include "assets/iff_loader.h"
#include "assets/jpeg_loader.h"
#include "picture_fixtures.h"
#include "raster/texture.h"

namespace {

TEST(UnreadableFiles, EveryFileLoaderFailsWithItsStatus)
{
    ScratchDir dir;
    // A sparse file one byte past the IFF loader's limit: nothing is read.
    const std::string huge = dir.file("huge.iff");
    writeFile(huge, {'F', 'O', 'R', 'M'});
    ASSERT_EQ(truncate(huge.c_str(), IFF_FILE_LIMIT + 1), 0);
    const std::string folder = dir.file("folder.iff");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string empty = dir.file("empty.jpg");
    writeFile(empty, {});

    Bytes body(64), palette(768);
    EXPECT_EQ(iffLoadFile(huge.c_str(), body.data(), palette.data()), 0);
    EXPECT_STREQ(pictureInfo.status, IFF_OUT_OF_MEMORY);
    // A folder opens on Linux but cannot be read; whether its length reads as
    // unknown or as huge depends on the file system.
    EXPECT_EQ(iffLoadFile(folder.c_str(), body.data(), palette.data()), 0);
    EXPECT_TRUE(std::string(pictureInfo.status) == IFF_DISK_ERROR ||
                std::string(pictureInfo.status) == IFF_OUT_OF_MEMORY)
        << pictureInfo.status;

    for (const std::string& path : {folder, empty}) {
        SCOPED_TRACE(path);
        JpegInfo info = {};
        uint8_t pixels[16];
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(jpegInfoFile(path.c_str(), &info), 0);
        EXPECT_EQ(jpegDecodeFile(path.c_str(), pixels), 0);
        EXPECT_NE(::testing::internal::GetCapturedStderr(), "");  // libjpeg's message
    }

    const struct {
        std::string path;
        int type;  // pictureType: the huge file starts like an IFF picture
    } textures[] = {{huge, 0}, {folder, 7}, {empty, 7}};
    for (const auto& [path, type] : textures) {
        SCOPED_TRACE(path);
        selectAssetSource(0);
        EXPECT_EQ(pictureType(path.c_str()), type);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(loadTexture(path.c_str(), 32), nullptr);
        ::testing::internal::GetCapturedStderr();
    }
}

}  // namespace
