// Every filler's named edge words (fillers.h) against what the edge walker
// of each mode word selecting it writes: an edge whose corners carry a
// distinct constant per attribute is walked, and each word the filler names
// must hold its own attribute, worked out from the mode's bits (MODE_TEXTURE,
// MODE_ENVMAP, MODE_GOURAUD, ...), not from the attribute table.

#include "raster_fixture.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "raster/fillers.h"

namespace {

using EdgeWordLayout = RasterTest;

// Distinct per attribute, exact in float and after the walkers' scaling.
constexpr float TEX_U = 11.0f, TEX_V = 22.0f, ENV_U = 33.0f, ENV_V = 44.0f, SHADE = 55.0f, DEPTH = 2.0f;

const FillerEdgeWords* entryOf(PolygonFiller filler)
{
    for (const FillerEdgeWords& e : FILLER_EDGE_WORDS)
        if (e.filler == filler)
            return &e;
    return nullptr;
}

// What a filler of mode word `mode` reads in each field: the attribute's
// value, or nothing (the field must then be NO_WORD).
struct Expected {
    const char* field;
    int word;
    bool read;
    float value;
};

std::vector<Expected> expectedFields(int mode, const EdgeWords& w)
{
    const bool pair1 = (mode & (MODE_TEXTURE | MODE_BUMP)) != 0;
    const bool pair2 = (mode & (MODE_ENVMAP | MODE_BUMP)) != 0;
    const bool depth = (mode & (MODE_ZBUFFER | MODE_PERSPECTIVE)) != 0;
    return {
        // Texture 1 is read at pair 1, or at pair 2 when the mode carries it alone.
        {"u", w.u, pair1 || pair2, pair1 ? TEX_U : ENV_U},
        {"v", w.v, pair1 || pair2, pair1 ? TEX_V : ENV_V},
        {"envU", w.envU, pair1 && pair2, ENV_U},
        {"envV", w.envV, pair1 && pair2, ENV_V},
        {"shade", w.shade, (mode & MODE_GOURAUD) != 0, SHADE},
        {"depth", w.depth, depth, 256.0f / DEPTH},
    };
}

TEST_F(EdgeWordLayout, EveryFillerReadsTheWordsItsModesAttributesAreWrittenTo)
{
    std::set<PolygonFiller> checked;
    int pairs = 0;
    for (int bits : {32, 8}) {
        for (int mode = 0; mode < 0x400; ++mode) {
            const PolygonFiller filler = listedFiller(mode, bits == 8);
            if (!filler)
                continue;
            std::ostringstream what;
            what << "mode 0x" << std::hex << mode << std::dec << " bits " << bits;
            SCOPED_TRACE(what.str());
            const FillerEdgeWords* entry = entryOf(filler);
            ASSERT_NE(entry, nullptr) << "the filler has no edge words";
            checked.insert(filler);
            ++pairs;

            ASSERT_EQ(setRasterSize(64, 48, bits), 0);
            setRenderMode(0x3FF);  // something else, so the word is selected afresh
            ASSERT_EQ(setRenderMode(mode), 0);

            // One edge running down column 10 from row 0 to row 20 goes to
            // rightEdges; the rows in between hold the corners' values.
            const PolygonVertex top{10 * 256.0f, 0.0f, TEX_U, TEX_V, ENV_U, ENV_V, SHADE, DEPTH};
            PolygonVertex bottom = top;
            bottom.y = 20 * 256.0f;
            std::fill(std::begin(rightEdges), std::end(rightEdges), EdgeRow{});
            renderSelection.walker(top, bottom);
            const EdgeRow& row = rightEdges[10];
            const bool perspective = (mode & MODE_PERSPECTIVE) != 0;

            std::set<int> words;
            for (const Expected& e : expectedFields(mode, entry->words)) {
                SCOPED_TRACE(e.field);
                if (!e.read) {
                    EXPECT_EQ(e.word, NO_WORD);
                    continue;
                }
                ASSERT_GE(e.word, 1);  // word 0 is x
                ASSERT_LT(e.word, 8);
                EXPECT_TRUE(words.insert(e.word).second) << "word " << e.word << " named twice";
                const bool isDepth = e.field == std::string("depth");
                if (isDepth)
                    EXPECT_EQ(edgeFloat(row, e.word), e.value);  // 256/depth, a float
                else if (perspective)
                    EXPECT_EQ(edgeFloat(row, e.word), e.value * (256.0f / DEPTH));  // divided numerator
                else
                    EXPECT_EQ(row.word[e.word], int32_t(e.value * 256.0f));  // 8.16
            }
        }
    }
    // Every filler with edge words is selected by some word, and all of them were checked.
    EXPECT_EQ(checked.size(), std::size(FILLER_EDGE_WORDS));
    EXPECT_GT(pairs, int(std::size(FILLER_EDGE_WORDS)));
}

}  // namespace
