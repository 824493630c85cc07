/*
 * Exercises the floating-point Image class: resizing, colour keying, pasting, selections, filters,
 * saturation, single-pixel colours and the serial byte form, then the alpha handling of RGBAImage.
 * Channels are separate arrays of doubles indexed by y * width + x from the top row, and tests
 * write to them directly through getChannel. A selection is another image whose values weight what
 * an operation does to each pixel. Functions that return a new Image or byte array hand it to the
 * caller, which is why the tests delete those results.
 */
#include "brassLoom/graphics/Image.h"

#include <gtest/gtest.h>

#include <vector>

#include "brassLoom/graphics/RGBAImage.h"
#include "brassLoom/util/ByteBufferInputStream.h"
#include "brassLoom/util/StringBufferOutputStream.h"

namespace {

// Fills every channel c of pixel p with a value unique to both.
void fillDistinct(Image &inImage) {
    int numPixels = inImage.getWidth() * inImage.getHeight();
    for (int c = 0; c < inImage.getNumChannels(); c++) {
        for (int p = 0; p < numPixels; p++) {
            inImage.getChannel(c)[p] = (c * 100 + p + 1) / 1000.0;
        }
    }
}

// Doubles a channel in place without clamping, so a test can tell from a value whether, and how
// strongly, the filter reached it.
class ScaleFilter : public ChannelFilter {
    public:
        virtual void apply(double *inChannel, int inWidth, int inHeight) override {
            for (int i = 0; i < inWidth * inHeight; i++) {
                inChannel[i] *= 2;
            }
        }
};

}


TEST(Image, ExpandImageCentresTheOldImageWithOffsetsRoundedDown) {
    struct Case {
        int size;
        int offset;
        char white;
    };
    // The offset is (size - 3) / 2 rounded down: 4 gives 0 and 6 gives 1, which leaves the spare
    // row and column at the right and bottom.
    const Case cases[] = { {3, 0, false}, {4, 0, false}, {5, 1, false}, {6, 1, true} };
    Image image(3, 3, 2, true);
    fillDistinct(image);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        Image *expanded = image.expandImage(c.size, c.size, c.white);
        ASSERT_EQ(expanded->getWidth(), c.size);
        ASSERT_EQ(expanded->getNumChannels(), 2);
        for (int ch = 0; ch < 2; ch++) {
            for (int y = 0; y < c.size; y++) {
                for (int x = 0; x < c.size; x++) {
                    // Maps the expanded pixel back into the old image. Coordinates outside 0..2
                    // belong to the border, which is 1.0 in both channels for white and 0.0
                    // otherwise.
                    int sx = x - c.offset;
                    int sy = y - c.offset;
                    bool inside = sx >= 0 && sx < 3 && sy >= 0 && sy < 3;
                    double expected = inside ? image.getChannel(ch)[sy * 3 + sx]
                                             : (c.white ? 1.0 : 0.0);
                    EXPECT_EQ(expanded->getChannel(ch)[y * c.size + x], expected)
                        << ch << " " << x << "," << y;
                }
            }
        }
        delete expanded;
    }
}


TEST(Image, ColourKeyTakesTheBottomLeftPixelAndMatchesExactly) {
    Image image(2, 2, 3, true);
    // Top row: the key colour and a colour one step off in blue; bottom row: the key at the
    // lower-left corner and black.
    const double rgb[4][3] = { {0.2, 0.4, 0.6}, {0.2, 0.4, 0.6000001}, {0.2, 0.4, 0.6}, {0, 0, 0} };
    for (int p = 0; p < 4; p++) {
        for (int c = 0; c < 3; c++) {
            image.getChannel(c)[p] = rgb[p][c];
        }
    }
    // The key is pixel 2, the start of the bottom row. Pixel 0 equals it and becomes transparent,
    // while pixel 1 differs by 0.0000001 in blue and stays opaque, so there is no tolerance in the
    // match. The colours themselves are carried over unchanged.
    Image *keyed = image.generateAlphaChannel();
    ASSERT_EQ(keyed->getNumChannels(), 4);
    const double expectedAlpha[4] = { 0, 1, 0, 1 };
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ(keyed->getChannel(3)[p], expectedAlpha[p]) << p;
        EXPECT_EQ(keyed->getChannel(2)[p], rgb[p][2]);
    }
    delete keyed;

    Image grey(2, 2, 1, true);
    // A one-channel image has no RGB colour to key on and yields null instead of an image.
    EXPECT_EQ(grey.generateAlphaChannel(), nullptr);
}


// The mask mixes first, then the selection decides how much of that mix replaces the present
// value. With both, the mask gives 0.6 and the selection gives 0.2 * 0.75 + 0.6 * 0.25 = 0.3.
TEST(Image, PasteChannelBlendsByMaskAndSelection) {
    // Present value p = 0.2, pasted q = 1.0, mask m = 0.5, selection s = 0.25.
    struct Case {
        const char *name;
        bool selection, mask;
        double expected;
    };
    const Case cases[] = {
        {"neither", false, false, 1.0},
        {"mask only", false, true, 0.2 * 0.5 + 1.0 * 0.5},
        {"selection only", true, false, 0.2 * 0.75 + 1.0 * 0.25},
        {"both", true, true, 0.2 * 0.75 + (0.2 * 0.5 + 1.0 * 0.5) * 0.25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Image image(2, 1, 1, true);
        image.getChannel(0)[0] = image.getChannel(0)[1] = 0.2;
        Image selection(2, 1, 1, true);
        selection.getChannel(0)[0] = selection.getChannel(0)[1] = 0.25;
        if (c.selection) {
            image.setSelection(&selection);
        }
        double data[2] = { 1.0, 1.0 };
        double mask[2] = { 0.5, 0.5 };
        // A null mask means the pasted data counts in full. The last argument is the channel
        // pasted into.
        image.pasteChannel(data, c.mask ? mask : nullptr, 0);
        EXPECT_DOUBLE_EQ(image.getChannel(0)[0], c.expected);
    }
}


TEST(Image, SelectionWeightsFilteringCopyingAndChannelChoice) {
    Image image(2, 1, 2, true);
    image.getChannel(0)[0] = 0.25;
    image.getChannel(0)[1] = 0.25;
    image.getChannel(1)[0] = 0.5;
    image.getChannel(1)[1] = 0.5;

    // A one-channel selection weights every channel by its channel 0.
    Image selection(2, 1, 1, true);
    selection.getChannel(0)[0] = 1.0;
    selection.getChannel(0)[1] = 0.0;
    // The image keeps this very pointer, as the getSelection check below shows, so the selection
    // must stay alive while it is in use.
    image.setSelection(&selection);
    EXPECT_EQ(image.getChannelSelection(1), selection.getChannel(0));

    ScaleFilter doubler;
    // Pixel 0 has weight 1 and takes the doubled value; pixel 1 has weight 0 and keeps its old
    // one. The selection must still be attached afterwards.
    image.filter(&doubler);
    EXPECT_EQ(image.getSelection(), &selection);
    EXPECT_DOUBLE_EQ(image.getChannel(0)[0], 0.5);
    EXPECT_DOUBLE_EQ(image.getChannel(0)[1], 0.25);
    EXPECT_DOUBLE_EQ(image.getChannel(1)[0], 1.0);
    EXPECT_DOUBLE_EQ(image.getChannel(1)[1], 0.5);

    // The selection masks a copy, which has none itself.
    Image *copy = image.copy();
    EXPECT_EQ(copy->getSelection(), nullptr);
    EXPECT_DOUBLE_EQ(copy->getChannel(1)[0], 1.0);
    EXPECT_DOUBLE_EQ(copy->getChannel(1)[1], 0.0);
    delete copy;

    image.clearSelection();
    EXPECT_EQ(image.getChannelSelection(0), nullptr);
}


TEST(Image, SubImagesAreCutAtTheEdges) {
    Image image(4, 3, 1, true);
    fillDistinct(image);
    // The arguments are x, y, width and height, so the cut starts at source index 1 * 4 + 1 = 5
    // and its last pixel is 2 * 4 + 3 = 11.
    Image *sub = image.getSubImage(1, 1, 3, 2);
    ASSERT_EQ(sub->getWidth(), 3);
    ASSERT_EQ(sub->getHeight(), 2);
    EXPECT_EQ(sub->getChannel(0)[0], image.getChannel(0)[1 * 4 + 1]);
    EXPECT_EQ(sub->getChannel(0)[5], image.getChannel(0)[2 * 4 + 3]);

    Image target(3, 3, 1, true);
    // Asked for more than the source has, and placed so it overhangs the right and bottom.
    target.setSubImage(1, 2, 10, 10, sub);
    const double expected[9] = { 0, 0, 0, 0, 0, 0, 0, sub->getChannel(0)[0],
                                 sub->getChannel(0)[1] };
    for (int p = 0; p < 9; p++) {
        EXPECT_EQ(target.getChannel(0)[p], expected[p]) << p;
    }
    delete sub;
}


TEST(Image, AdjustSaturationScalesSaturationAndLeavesAlpha) {
    Image image(2, 1, 4, true);
    // An orange-ish colour and a grey, both half transparent.
    const double rgb[2][3] = { {0.8, 0.5, 0.2}, {0.3, 0.3, 0.3} };
    for (int p = 0; p < 2; p++) {
        for (int c = 0; c < 3; c++) {
            image.getChannel(c)[p] = rgb[p][c];
        }
        image.getChannel(3)[p] = 0.5;
    }
    // An adjustment of -1 removes the saturation and leaves the lightness, (0.8 + 0.2) / 2 = 0.5,
    // in the three colour channels. The grey has none to lose and keeps its 0.3.
    image.adjustSaturation(-1.0);
    for (int c = 0; c < 3; c++) {
        EXPECT_DOUBLE_EQ(image.getChannel(c)[0], 0.5);
        EXPECT_DOUBLE_EQ(image.getChannel(c)[1], 0.3);
    }
    EXPECT_EQ(image.getChannel(3)[0], 0.5);

    Image vivid(1, 1, 3, true);
    vivid.getChannel(0)[0] = 0.8;
    vivid.getChannel(1)[0] = 0.5;
    vivid.getChannel(2)[0] = 0.2;
    // The saturation starts at 0.6 and would go past 1. At full strength, lightness 0.5 spreads
    // the channels over 0 to 1, and green stays halfway between red and blue.
    vivid.adjustSaturation(5.0);
    // Saturation clamps at 1: the same hue and lightness at full strength.
    EXPECT_DOUBLE_EQ(vivid.getChannel(0)[0], 1.0);
    EXPECT_DOUBLE_EQ(vivid.getChannel(1)[0], 0.5);
    EXPECT_NEAR(vivid.getChannel(2)[0], 0.0, 1e-12);
}


TEST(Image, ColorsReadAndWriteOnlyTheChannelsThereAre) {
    Image image(1, 1, 2, true);
    // With two channels just red and green are stored. Reading back fills in blue as 0 and alpha
    // as 1, so a colour from such an image is opaque.
    image.setColor(0, Color(0.25f, 0.5f, 0.75f, 0.125f));
    Color back = image.getColor(0);
    EXPECT_EQ(back.r, 0.25f);
    EXPECT_EQ(back.g, 0.5f);
    EXPECT_EQ(back.b, 0.0f);
    EXPECT_EQ(back.a, 1.0f);

    Color packed(1.0f, 0.5f, 0.0f, 0.2f, true);
    EXPECT_TRUE(packed.mCompositeBuilt);
    // The packed order from the high byte down is alpha, red, green, blue: 0.2 * 255 = 51 = 0x33,
    // then 0xFF, then 127.5 rounded up to 0x80, then 0.
    EXPECT_EQ(packed.composite, 0x33FF8000u);
    // An index outside 0..3 falls back to red; it does not wrap, since 7 % 4 = 3 would give alpha.
    EXPECT_EQ(&packed[7], &packed.r);
    EXPECT_EQ(&packed[3], &packed.a);
    Color plain;
    EXPECT_FALSE(plain.mCompositeBuilt);
    // A colour made without asking for the packed form leaves it at 0 until rebuildComposite works
    // it out, here as opaque black.
    EXPECT_EQ(plain.composite, 0u);
    EXPECT_EQ(plain.rebuildComposite(), 0xFF000000u);
}


TEST(Image, SerialFormRoundTripsAndRefusesUnusableSizes) {
    Image image(3, 2, 2, true);
    for (int c = 0; c < 2; c++) {
        for (int p = 0; p < 6; p++) {
            // Whole multiples of 1/255 survive the trip through one byte per value exactly, which
            // allows the exact comparison after reading back.
            image.getChannel(c)[p] = (c * 40 + p * 7) / 255.0;
        }
    }
    StringBufferOutputStream out;
    // Three 4-byte integers, high byte first and width leading, then one byte for each of 2 * 6
    // channel values.
    EXPECT_EQ(image.serialize(&out), 12 + 12);
    int length = 0;
    unsigned char *bytes = out.getBytes(&length);
    ASSERT_EQ(length, 24);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 4),
              (std::vector<unsigned char>{0, 0, 0, 3}));

    Image back(1, 1, 1, true);
    ByteBufferInputStream in(bytes, length);
    // The receiving image starts at 1 x 1 with one channel and takes on the size and channel count
    // from the stream. The return value is the number of bytes consumed.
    EXPECT_EQ(back.deserialize(&in), 24);
    ASSERT_EQ(back.getWidth(), 3);
    ASSERT_EQ(back.getNumChannels(), 2);
    for (int c = 0; c < 2; c++) {
        for (int p = 0; p < 6; p++) {
            EXPECT_EQ(back.getChannel(c)[p], image.getChannel(c)[p]);
        }
    }

    // The header is complete but four pixel bytes are lacking, which must be reported as -1. The
    // byte array is freed after this read because the streams were built on it.
    ByteBufferInputStream cut(bytes, 20);
    EXPECT_EQ(back.deserialize(&cut), -1);
    delete [] bytes;

    // The first integer is -1, an impossible width. It has to be refused before the image is
    // resized, so the old width of 1 remains.
    unsigned char negative[12] = { 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2, 0, 0, 0, 1 };
    ByteBufferInputStream bad(negative, 12);
    Image kept(1, 1, 1, true);
    EXPECT_EQ(kept.deserialize(&bad), -1);
    EXPECT_EQ(kept.getWidth(), 1);
}


TEST(RGBAImage, FiltersEveryChannelButAlphaAndConvertsToBytes) {
    RGBAImage image(1, 1, 4, true);
    for (int c = 0; c < 4; c++) {
        image.getChannel(c)[0] = 0.25;
    }
    ScaleFilter doubler;
    // Without a channel number the filter passes over channel 3, the alpha; naming channel 3 in
    // the later call does filter it.
    image.filter(&doubler);
    EXPECT_EQ(image.getChannel(2)[0], 0.5);
    EXPECT_EQ(image.getChannel(3)[0], 0.25);
    image.filter(&doubler, 3);
    EXPECT_EQ(image.getChannel(3)[0], 0.5);

    // Both 0.5 values and the twice-handled alpha give 127.5, which rounds up to 128.
    unsigned char *bytes = image.getRGBABytes();
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 4),
              (std::vector<unsigned char>{128, 128, 128, 128}));
    delete [] bytes;

    Image rgb(2, 1, 3, true);
    rgb.getChannel(0)[1] = 1.0;
    // The static form accepts a plain three-channel Image and supplies an alpha of 255 for each
    // pixel.
    bytes = RGBAImage::getRGBABytes(&rgb);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 8),
              (std::vector<unsigned char>{0, 0, 0, 255, 255, 0, 0, 255}));
    delete [] bytes;
}
