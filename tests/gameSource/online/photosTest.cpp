/*
 * Checks how an in-game photo is made and sent, from the pure steps up to the whole path. The
 * first tests call the region, picture, JPEG and upload body functions directly, with images built
 * in memory. The fixture tests run the stateful part against a loopback web server: a call queues
 * a request, and only repeated calls of stepPhotos carry it to its end. User email, account key,
 * server address, settings and shell state are global to the process, so the fixtures set them
 * before each test and clear the user and server values afterwards. The screen tests add a real GL
 * window, since their photo is read from a drawn frame.
 */
#include "gameSource/online/photos.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <math.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <stb_image.h>

#include "brassLoom/crypto/hmac_sha1.h"
#include "brassLoom/formats/encodingUtils.h"
#include "brassLoom/game/platforms/SDL/shellState.h"
#include "brassLoom/util/SettingsManager.h"
#include "gameSource/appState/gameState.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/LoopbackWebServices.h"
#include "tests/support/TempDir.h"

namespace {

const double pi = 3.14159265358979323846;

// Fills every channel with one value, so a blur cannot change it and expected pixels can be worked
// out by hand. The caller owns the image and deletes it.
Image *uniformImage(int inChannels, double inValue) {
    Image *image = new Image(photoSize, photoSize, inChannels, true);
    for (int c = 0; c < inChannels; c++) {
        double *channel = image->getChannel(c);
        for (int i = 0; i < photoSize * photoSize; i++) {
            channel[i] = inValue;
        }
    }
    return image;
}

// Reads channel 0 only, which is the whole picture once it has been made grey. Pixels lie row by
// row, so x 50, y 0 is index 50 and x 0, y 1 is index getWidth().
double pixel(Image *inImage, int inX, int inY) {
    return inImage->getChannel(0)[inY * inImage->getWidth() + inX];
}

// Takes ownership of an array allocated with new[] and frees it after copying. NULL becomes the
// visible text "<null>", so a missing result fails a comparison instead of crashing the test.
std::string take(char *inText) {
    std::string s = inText == NULL ? "<null>" : inText;
    delete [] inText;
    return s;
}

// The expected signature is computed with pureTestAccountKey, while the fixture hands
// testAccountKey to setAccountKey. A match therefore also shows that the key was brought into the
// form that the service signs with.
std::string hmacOf(const std::string &inData) {
    return take(hmac_sha1(LoopbackWebServices::pureTestAccountKey, inData.c_str()));
}

// An encoder that returns NULL gives an empty vector here, which is how the tests recognise a
// refused hash.
std::vector<unsigned char> jpegOf(Image *inPicture, const char *inHash) {
    int length = 0;
    unsigned char *bytes = encodeSignedPhotoJPEG(inPicture, inHash, &length);
    std::vector<unsigned char> v;
    if (bytes != NULL) {
        v.assign(bytes, bytes + length);
    }
    delete [] bytes;
    return v;
}

// Steps the photo requests about once a millisecond until the condition holds (bounded).
template <typename Condition>
bool stepPhotosUntil(Condition inCondition, int inTimeoutMs = 5000) {
    // The steady clock keeps the limit independent of changes to the system time. The condition is
    // tested before the first step, so one that already holds costs no step.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(inTimeoutMs);
    while (!inCondition() && std::chrono::steady_clock::now() < deadline) {
        stepPhotos();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Evaluated once more after the loop, so a condition met by the very last step still counts as
    // success.
    return inCondition();
}

const char *hash40 = "0123456789ABCDEF0123456789ABCDEF01234567";

}  // namespace

TEST(PhotoRegion, CameraPlaceAndFacingGiveTheCornerClampedIntoTheWindow) {
    // With x 1000 and facing right the piece starts 64 further on, at 1064; facing left it ends 64
    // before, so it starts at 1000 - 64 - 400 = 536. The top is 128 less than the camera's y: 600
    // gives 472. The start is then held between 0 and the window size - 401, which is 1519 for a
    // width of 1920 and 679 for a height of 1080. A side of 401 leaves 0 as the only start, and
    // 400 is refused.
    struct Case { double x, y; int facing; int w, h; bool ok; int outX, outY; };
    const Case cases[] = {
        {100, 600, -1, 1920, 1080, true, 0, 472},
        {1800, 600, 1, 1920, 1080, true, 1519, 472},
        {1000, 600, 1, 1920, 1080, true, 1064, 472},
        {1000, 600, -1, 1920, 1080, true, 536, 472},
        {1000.6, 50, 1, 1920, 1080, true, 1065, 0},
        {1000, 5000, 1, 1920, 1080, true, 1064, 679},
        {-1e300, 1e300, 1, 1920, 1080, true, 0, 679},
        {200, 200, 1, 401, 401, true, 0, 0},
        {200, 200, 1, 400, 1080, false, 0, 0},
        {200, 200, 1, 1920, 300, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " facing " << c.facing
                                        << " in " << c.w << "x" << c.h);
        // The start values lie outside any valid corner, so a success that forgot to write them
        // would show. After a refusal they are not looked at, and callers should not rely on them
        // either.
        int x = -7, y = -7;
        EXPECT_EQ(computePhotoRegion({c.x, c.y}, c.facing, c.w, c.h, &x, &y), c.ok);
        if (c.ok) {
            EXPECT_EQ(x, c.outX);
            EXPECT_EQ(y, c.outY);
        }
    }
}

TEST(PhotoPicture, VignetteKeepsTheMiddleAndSoftensAndDarkensTowardTheEdge) {
    // A flat colour: every blur of its grey is the same grey, so glow adds 0.3 of it.
    Image *screen = uniformImage(3, 0.7);
    Image *picture = makePhotoPicture(screen, NULL);
    ASSERT_EQ(picture->getNumChannels(), 1);
    // The grey weights add up to 0.9999.
    const double grey = 0.7 * 0.9999;
    // The middle is the grey plus 0.3 of its blurred copy: 1.3 * 0.69993 = 0.909909.
    EXPECT_NEAR(pixel(picture, 200, 200), 1.3 * grey, 1e-9);
    // Distance 50 keeps the glowing grey.
    EXPECT_NEAR(pixel(picture, 250, 200), 1.3 * grey, 1e-9);
    // Distance 250 (150, 200 away) takes the soft copy only, darkened by 0.525.
    EXPECT_NEAR(pixel(picture, 50, 0), grey - 0.7 * (1 - (0.5 + 0.5 * cos(2 * pi / 3))), 1e-9);
    // The same pixel with the cosine worked out: (250 - 50) / 300 is 2/3, its cosine term is -0.5,
    // so the darkening is 0.7 * 0.75 = 0.525 and about 0.175 remains.
    EXPECT_NEAR(pixel(picture, 50, 0), grey - 0.525, 1e-9);
    // The corners (283 away) are dark but not below 0.
    EXPECT_NEAR(pixel(picture, 0, 0),
                grey - 0.7 * (0.5 - 0.5 * cos(pi * (intDist(0, 0, 200, 200) - 50) / 300)),
                1e-9);
    // A darker screen makes the subtraction go below zero: the corner loses about 0.617 while its
    // grey is only about 0.3. The exact 0 shows that the result is clamped.
    Image *dark = uniformImage(3, 0.3);
    Image *darkPicture = makePhotoPicture(dark, NULL);
    EXPECT_EQ(pixel(darkPicture, 0, 0), 0);
    delete darkPicture;
    delete dark;
    delete picture;
    delete screen;
}

// Red and blue get different values and green stays 0, so swapped weights would show. The expected
// grey is 0.2989 * 0.5 + 0.114 = 0.26345, and the glow in the middle raises it to about 0.3425.
TEST(PhotoPicture, GreyWeightsTheChannels) {
    Image *screen = uniformImage(3, 0);
    for (int i = 0; i < photoSize * photoSize; i++) {
        screen->getChannel(0)[i] = 0.5;
        screen->getChannel(2)[i] = 1;
    }
    Image *picture = makePhotoPicture(screen, NULL);
    EXPECT_NEAR(pixel(picture, 200, 200), 1.3 * (0.2989 * 0.5 + 0.114), 1e-9);
    delete picture;
    delete screen;
}

TEST(PhotoPicture, BorderAlphaOneGivesWhiteAndAnUnfitBorderIsLeftOut) {
    Image *screen = uniformImage(3, 0.2);
    // The border's colour channels are all 0, yet full alpha has to give white. Only the alpha
    // counts: the result is alpha + (1 - alpha) * picture, so alpha 0.5 gives half white plus half
    // of the plain pixel, and alpha 0 leaves the pixel alone.
    Image *border = uniformImage(4, 0);
    border->getChannel(3)[200 * photoSize + 200] = 1;
    border->getChannel(3)[10 * photoSize + 10] = 1;
    border->getChannel(3)[100 * photoSize + 200] = 0.5;
    Image *plain = makePhotoPicture(screen, NULL);
    Image *framed = makePhotoPicture(screen, border);
    EXPECT_DOUBLE_EQ(pixel(framed, 200, 200), 1);
    EXPECT_DOUBLE_EQ(pixel(framed, 10, 10), 1);
    EXPECT_NEAR(pixel(framed, 200, 100), 0.5 + 0.5 * pixel(plain, 200, 100), 1e-12);
    EXPECT_DOUBLE_EQ(pixel(framed, 300, 300), pixel(plain, 300, 300));

    // One border has the wrong size and the other lacks the fourth channel. Both must give the
    // plain picture, which also means that no alpha is read outside their data.
    Image *small = new Image(200, 200, 4, true);
    Image *noAlpha = uniformImage(3, 1);
    for (Image *unfit : { small, noAlpha }) {
        Image *picture = makePhotoPicture(screen, unfit);
        EXPECT_DOUBLE_EQ(pixel(picture, 200, 200), pixel(plain, 200, 200));
        delete picture;
    }
    delete small;
    delete noAlpha;
    delete plain;
    delete framed;
    delete border;
    delete screen;
}

TEST(PhotoJPEG, EndsWithTheSignedSegmentAndDecodesToThePicture) {
    // Two flat halves with the edge at column 200. The samples below are taken at columns 50 and
    // 350, far enough from the edge that the ringing of lossy compression does not reach them.
    Image *picture = new Image(photoSize, photoSize, 1, true);
    for (int y = 0; y < photoSize; y++) {
        for (int x = 0; x < photoSize; x++) {
            picture->getChannel(0)[y * photoSize + x] = (x < 200) ? 0.9 : 0.1;
        }
    }
    std::vector<unsigned char> jpeg = jpegOf(picture, hash40);
    // 46 is 4 header bytes, 40 hash characters and 2 marker bytes. The check has to stop the test
    // here, because the tail is cut by stepping back 46 bytes from the end.
    ASSERT_GT(jpeg.size(), 46u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    std::vector<unsigned char> tail(jpeg.end() - 46, jpeg.end());
    // The segment header, the 40 hash characters, then the end-of-image marker.
    std::vector<unsigned char> expected(46);
    // The last two bytes are the segment length, high byte first. 0x002A is 42: the 40 characters
    // and the two length bytes themselves, but not the marker before them.
    const unsigned char segmentHeader[4] = { 0xFF, 0xEE, 0x00, 0x2A };
    std::copy(segmentHeader, segmentHeader + 4, expected.begin());
    std::copy(hash40, hash40 + 40, expected.begin() + 4);
    expected[44] = 0xFF;
    expected[45] = 0xD9;
    EXPECT_EQ(tail, expected);

    int w = 0, h = 0, channels = 0;
    unsigned char *decoded =
        stbi_load_from_memory(jpeg.data(), (int)jpeg.size(), &w, &h, &channels, 1);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(w, photoSize);
    EXPECT_EQ(h, photoSize);
    // 0.9 * 255 is 229.5 and 0.1 * 255 is 25.5. The tolerance of 4 leaves room for rounding and
    // for the loss of the encoding.
    EXPECT_NEAR(decoded[100 * photoSize + 50], 230, 4);
    EXPECT_NEAR(decoded[100 * photoSize + 350], 26, 4);
    stbi_image_free(decoded);

    // The segment has a fixed length, so a hash that is missing or shorter than 40 characters
    // yields no JPEG at all instead of one with a wrong trailer.
    EXPECT_TRUE(jpegOf(picture, "ABC").empty());
    EXPECT_TRUE(jpegOf(picture, NULL).empty());
    delete picture;
}

TEST(PhotoUploadBody, FieldsInOrderWithEveryTextEncoded) {
    SimpleVector<int> ids;
    ids.push_back(12);
    ids.push_back(-3);
    SimpleVector<char *> names;
    // The texts hold characters with a meaning in a form body, such as the ampersand and the
    // percent sign, and a byte above 0x7F. Each must come back unchanged after decoding.
    char nameA[] = "ANNA B&C";
    char nameB[] = "D%E\xE9";
    names.push_back(nameA);
    names.push_back(nameB);
    const unsigned char jpeg[] = { 0xFF, 0xD8, 0xFB, 0xFF, 0xD9 };
    std::string body = take(buildPhotoUploadBody(
        "a+b@c.d", 77, hash40, "5F3A&server_name=evil", "10.0.0.1", 42, &ids, "MY NAME%",
        &names, jpeg, 5));
    EXPECT_EQ(body.rfind("action=submit_photo&email=a%2Bb%40c.d&sequence_number=77&", 0), 0u);

    // The loopback parser expects a whole request, so the body gets a minimal request line and an
    // empty header block in front of it.
    WebServiceRequest r = parseWebServiceRequest("POST /p HTTP/1.0\r\n\r\n" + body);
    std::vector<std::string> order;
    for (const auto &p : r.params) {
        order.push_back(p.first);
    }
    // The comparison covers the full list of names, so an extra field fails it too. If the
    // ampersand inside the signature text went out unencoded, a second server_name would appear
    // right after server_sig.
    EXPECT_EQ(order, (std::vector<std::string>{ "action", "email", "sequence_number",
                                                "hash_value", "server_sig", "server_name",
                                                "photo_author_id", "photo_subjects_ids",
                                                "photo_author_name", "photo_subjects_names",
                                                "jpg_base64" }));
    EXPECT_EQ(r.param("email"), "a+b@c.d");
    EXPECT_EQ(r.param("hash_value"), hash40);
    EXPECT_EQ(r.param("server_sig"), "5F3A&server_name=evil");
    EXPECT_EQ(r.param("server_name"), "10.0.0.1");
    EXPECT_EQ(r.param("photo_author_id"), "42");
    EXPECT_EQ(r.param("photo_subjects_ids"), "12,-3");
    EXPECT_EQ(r.param("photo_author_name"), "MY NAME%");
    EXPECT_EQ(r.param("photo_subjects_names"), "ANNA B&C,D%E\xE9");
    EXPECT_EQ(take(base64Encode(jpeg, 5, false)), r.param("jpg_base64"));
    // Hex and dotted values go out as they are.
    EXPECT_NE(body.find("&server_name=10.0.0.1&"), std::string::npos);

    // A NULL list keeps its field name with an empty value, so the set of fields does not depend
    // on who is in the picture. An empty list must give the very same body.
    std::string empty = take(buildPhotoUploadBody("e", 1, hash40, "AB", "h", 1, NULL, "n",
                                                  NULL, jpeg, 5));
    EXPECT_NE(empty.find("&photo_subjects_ids=&photo_author_name=n&photo_subjects_names=&"),
              std::string::npos);
    SimpleVector<int> noIDs;
    SimpleVector<char *> noNames;
    EXPECT_EQ(take(buildPhotoUploadBody("e", 1, hash40, "AB", "h", 1, &noIDs, "n", &noNames,
                                        jpeg, 5)),
              empty);
}

class PhotoServiceTest : public testing::Test {
    protected:
        PhotoServiceTest() : mChdir(mDir.path()) {}

        void SetUp() override {
            // The folder is made in the temporary directory, which is already the working
            // directory, ahead of the first setSetting.
            ASSERT_EQ(mkdir(mDir.file("settings").c_str(), 0700), 0);
            SettingsManager::setSetting("photoServerURL", mServices.url().c_str());
            setUserEmail("pho to@x.y");
            setAccountKey(LoopbackWebServices::testAccountKey);
            setServerIP("127.0.0.9");
        }

        void TearDown() override {
            // This also runs after tests that never called initPhotos, and after some that end
            // with a fetch still pending, so freePhotos has to cope with both.
            freePhotos();
            setUserEmail(NULL);
            setAccountKey(NULL);
            setServerIP(NULL);
        }

        // The order of these members matters. They are constructed from the top down, so mDir
        // exists when mChdir asks for its path, and they are destroyed in reverse, so mChdir ends
        // before the directory does.
        TempDir mDir;
        ScopedChdir mChdir;
        LoopbackWebServices mServices;
};

TEST_F(PhotoServiceTest, ASequenceNumberIsHandedOutOnceAndThenFetchedAgain) {
    mServices.setAnswer("get_sequence_number", "31");
    // The first call finds no number, returns -1 and starts a fetch. The second finds that fetch
    // pending and must not start another, which the count of one request confirms further down.
    EXPECT_EQ(getNextPhotoSequenceNumber(), -1);
    EXPECT_EQ(getNextPhotoSequenceNumber(), -1);
    ASSERT_TRUE(stepPhotosUntil([] { return !isPhotoSequenceNumberPending(); }));
    EXPECT_EQ(getNextPhotoSequenceNumber(), 31);
    ASSERT_EQ(mServices.numRequests(), 1);
    WebServiceRequest first = mServices.request(0);
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.raw.rfind("GET /server.php?action=get_sequence_number&email=pho+to%40x.y "
                              "HTTP/1.0\r\n", 0),
              0u);

    // Handed out: the next call asks again.
    EXPECT_EQ(getNextPhotoSequenceNumber(), -1);
    EXPECT_TRUE(isPhotoSequenceNumberPending());
    // The answer is changed while the second fetch is pending and before it has been stepped, so
    // it is this fetch that receives the bad body.
    mServices.setAnswer("get_sequence_number", "not a number");
    ASSERT_TRUE(stepPhotosUntil([] { return !isPhotoSequenceNumberPending(); }));
    EXPECT_EQ(mServices.numRequests(), 2);
    // A body that is no number leaves it unset, and the next call asks again.
    EXPECT_EQ(getNextPhotoSequenceNumber(), -1);
    EXPECT_TRUE(isPhotoSequenceNumberPending());
    // This number is too large for a 32-bit int. It must be treated like no number, not cut down
    // to some other valid-looking value.
    mServices.setAnswer("get_sequence_number", "99999999999");
    ASSERT_TRUE(stepPhotosUntil([] { return !isPhotoSequenceNumberPending(); }));
    EXPECT_EQ(getNextPhotoSequenceNumber(), -1);
}

// A failed request looks to the caller just like one that has not finished: -1. The call that
// returns this -1 starts the next fetch, so a caller that keeps asking recovers without handling
// the error itself.
TEST_F(PhotoServiceTest, AFailedFetchLeavesTheNumberUnset) {
    SettingsManager::setSetting("photoServerURL", "");
    EXPECT_EQ(getNextPhotoSequenceNumber(), -1);
    ASSERT_TRUE(stepPhotosUntil([] { return !isPhotoSequenceNumberPending(); }));
    EXPECT_EQ(getNextPhotoSequenceNumber(), -1);
    EXPECT_TRUE(isPhotoSequenceNumberPending());
}

// The whole road from the screen: a pattern drawn in a real window, the photo taken from the
// frame and posted to the loopback photo service, which checks its signature.
class PhotoFromScreenTest : public PhotoServiceTest {
    protected:
        void SetUp() override {
            PhotoServiceTest::SetUp();
            mWindow.reset(new GLTestWindow(480, 480));
            ASSERT_TRUE(mWindow->isOpen()) << mWindow->error();
            // takePhoto measures the screen by the shell state, so it has to agree with the
            // window. 480 leaves start positions from 0 to 79 on both axes.
            getShellState()->screenWidth = 480;
            getShellState()->screenHeight = 480;
        }

        void TearDown() override {
            // The base goes first, so freePhotos runs while the window and its GL context still
            // exist.
            PhotoServiceTest::TearDown();
            mWindow.reset();
        }

        // Bright on the left half of the window, black on the right.
        void drawPattern() {
            mWindow->clear(0, 0, 0, 1);
            // glClear obeys the scissor box, so the white clear reaches only columns 0 to 239. The
            // test is switched off again because it would limit later clears as well.
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 240, 480);
            glClearColor(1, 1, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        }

        std::unique_ptr<GLTestWindow> mWindow;
};

TEST_F(PhotoFromScreenTest, ThePhotoOfTheFrameArrivesSignedAndFramed) {
    ASSERT_EQ(mkdir(mDir.file("graphics").c_str(), 0700), 0);
    ASSERT_EQ(symlink(sourcePath("data/graphics/photoBorder.tga").c_str(),
                      mDir.file("graphics/photoBorder.tga").c_str()),
              0);
    initPhotos();
    drawPattern();
    SimpleVector<int> ids;
    ids.push_back(5);
    SimpleVector<char *> names;
    char name[] = "EVE SMITH";
    names.push_back(name);
    // Facing right from x 16 the piece would start at 80, which leaves no room: it starts at 79
    // and its left 161 columns are bright.
    takePhoto({16, 200}, 1, 31, "ABC123", 9, "ADAM", &ids, &names);
    ASSERT_TRUE(isPhotoUploadPending());
    // A second photo while the first is posted is dropped.
    takePhoto({16, 200}, 1, 32, "ABC123", 9, "ADAM", &ids, &names);
    ASSERT_TRUE(stepPhotosUntil([] { return !isPhotoUploadPending(); }));

    // One post proves that the second photo was dropped rather than queued, and the signature of
    // "31" below shows that it is the first photo that arrived.
    std::vector<WebServiceRequest> posts = mServices.requests("submit_photo");
    ASSERT_EQ(posts.size(), 1u);
    const WebServiceRequest &r = posts[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.hash, WebServiceRequest::hashGood);
    EXPECT_EQ(r.param("hash_value"), hmacOf("31"));
    EXPECT_EQ(r.param("email"), "pho to@x.y");
    EXPECT_EQ(r.param("server_sig"), "ABC123");
    EXPECT_EQ(r.param("server_name"), "127.0.0.9");
    EXPECT_EQ(r.param("photo_author_id"), "9");
    EXPECT_EQ(r.param("photo_subjects_ids"), "5");
    EXPECT_EQ(r.param("photo_subjects_names"), "EVE SMITH");
    EXPECT_EQ(r.photo, WebServiceRequest::photoGood);
    EXPECT_EQ(r.photoWidth, photoSize);
    EXPECT_EQ(r.photoHeight, photoSize);

    int length = 0;
    unsigned char *jpeg = base64Decode(r.param("jpg_base64").c_str(), &length);
    ASSERT_GT(length, 46);
    std::string marker((char *)jpeg + length - 46, 46);
    // The header is built with an explicit length because its third byte is zero, where a plain C
    // string would end.
    EXPECT_EQ(marker, std::string("\xFF\xEE\x00\x2A", 4) + hmacOf("31") + "\xFF\xD9");
    int w = 0, h = 0, channels = 0;
    unsigned char *decoded = stbi_load_from_memory(jpeg, length, &w, &h, &channels, 1);
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(w, photoSize);
    ASSERT_EQ(h, photoSize);
    // The bright half glows near the middle, the dark half stays dark, the frame is white.
    EXPECT_GT(decoded[200 * photoSize + 120], 200);
    // Column 120 of the photo is window column 79 + 120 = 199, inside the white half. Column 260
    // is window column 339, about 100 past the edge, where the blur of the bright half must have
    // faded.
    EXPECT_LT(decoded[200 * photoSize + 260], 60);
    EXPECT_GT(decoded[200 * photoSize + 2], 240);
    EXPECT_GT(decoded[2 * photoSize + 200], 240);
    // The two buffers have different owners: stb_image frees its own memory, while the decoded
    // base64 is a new[] array.
    stbi_image_free(decoded);
    delete [] jpeg;
}

TEST_F(PhotoFromScreenTest, AFailedUploadIsPrintedAndNotRetried) {
    // Without a border file the photo goes unframed.
    initPhotos();
    SettingsManager::setSetting("photoServerURL", "http://127.0.0.1:1/none.php");
    drawPattern();
    // The capture spans the stepping, because the failure is found and printed there and not in
    // takePhoto. It is ended before the assertion on the result, so a time-out does not leave
    // stdout redirected.
    testing::internal::CaptureStdout();
    takePhoto({16, 200}, -1, 3, "AB", 1, "A", NULL, NULL);
    bool ended = stepPhotosUntil([] { return !isPhotoUploadPending(); });
    std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ended);
    EXPECT_NE(printed.find("submitPhoto web request failed\n"), std::string::npos);
    // A retry would need further steps to show itself, so some are made before the state is
    // checked again.
    for (int i = 0; i < 20; i++) {
        stepPhotos();
    }
    EXPECT_FALSE(isPhotoUploadPending());
    EXPECT_EQ(mServices.numRequests(), 0);
}

TEST_F(PhotoFromScreenTest, TooSmallAWindowTakesNoPhoto) {
    // Only the shell state shrinks and the window stays at 480. A side of 400 is one short of the
    // smallest that is accepted, and the refusal must come at once, without a pending upload.
    getShellState()->screenWidth = 400;
    testing::internal::CaptureStdout();
    takePhoto({16, 200}, 1, 3, "AB", 1, "A", NULL, NULL);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(isPhotoUploadPending());
    EXPECT_NE(printed.find("too small"), std::string::npos);
}
