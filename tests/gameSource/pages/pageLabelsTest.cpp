#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "brassLoom/game/Font.h"
#include "brassLoom/game/gameHooks.h"
#include "brassLoom/game/platforms/SDL/shellState.h"
#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/openGL/screenShot.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/util/TranslationManager.h"
#include "gameSource/appFlow/appPages.h"
#include "gameSource/appFlow/frameDriver.h"
#include "gameSource/appFlow/gameState.h"
#include "gameSource/appFlow/liveWorldPage.h"
#include "gameSource/content/whiteSprites.h"
#include "gameSource/online/geneticHistoryPage.h"
#include "gameSource/online/pollPage.h"
#include "gameSource/online/reviewPage.h"
#include "gameSource/online/serialWebRequests.h"
#include "gameSource/pages/ExistingAccountPage.h"
#include "gameSource/pages/LoadingPage.h"
#include "gameSource/pages/RebirthChoicePage.h"
#include "gameSource/pages/SettingsPage.h"
#include "gameSource/pages/TwinPage.h"
#include "gameSource/pages/messagePages.h"
#include "gameSource/toolkit/buttons.h"
#include "gameSource/toolkit/textField.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/TempDir.h"

namespace {

const int kWide = 1280;
const int kHigh = 720;

// The children of any component: a pointer to the protected member, taken in a class derived
// from the component base, reads it in every component.
struct ComponentWalk : PageComponent {
    static SimpleVector<PageComponent *> &children(PageComponent *inParent) {
        static SimpleVector<PageComponent *> PageComponent::*member =
            &ComponentWalk::mComponents;
        return inParent->*member;
    }
};

// A widget of a page, the world position of its centre, and whether every component above it
// is shown (a widget inside a hidden one is not drawn, whatever its own state).
struct Placed {
    PageComponent *widget;
    doublePair center;
    bool parentsShown;
};

void collect(PageComponent *inParent, doublePair inOrigin, bool inShown,
             std::vector<Placed> *outAll) {
    SimpleVector<PageComponent *> &kids = ComponentWalk::children(inParent);
    for (int i = 0; i < kids.size(); i++) {
        PageComponent *c = kids.getElementDirect(i);
        doublePair at = add(inOrigin, c->getPosition());
        outAll->push_back({c, at, inShown});
        collect(c, at, inShown && c->isVisible(), outAll);
    }
}

// A rectangle of screenshot pixels, columns and rows from the top left, inclusive.
struct PixelBox {
    int left, top, right, bottom;
    bool empty() const { return right < left; }
};

PixelBox worldBox(doublePair inCenter, double inWide, double inHigh) {
    return {(int)std::floor(kWide / 2 + inCenter.x - inWide / 2),
            (int)std::floor(kHigh / 2 - inCenter.y - inHigh / 2),
            (int)std::ceil(kWide / 2 + inCenter.x + inWide / 2) - 1,
            (int)std::ceil(kHigh / 2 - inCenter.y + inHigh / 2) - 1};
}

// The pixels where two shots differ, as their bounding box.
PixelBox differingBox(Image &inA, Image &inB) {
    PixelBox box = {kWide, kHigh, -1, -1};
    for (int y = 0; y < kHigh; y++) {
        for (int x = 0; x < kWide; x++) {
            int i = y * kWide + x;
            bool same = true;
            for (int c = 0; c < 3; c++) {
                if (std::fabs(inA.getChannel(c)[i] - inB.getChannel(c)[i]) > 0.02) {
                    same = false;
                }
            }
            if (!same) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

std::string describe(const PixelBox &inBox) {
    return "columns " + std::to_string(inBox.left) + ".." + std::to_string(inBox.right) +
           ", rows " + std::to_string(inBox.top) + ".." + std::to_string(inBox.bottom);
}

Font *makeFont(const char *inSheet, int inSpacing, int inSpace, bool inFixed, double inScale,
               int inFixedWidth) {
    Font *f = new Font(inSheet, inSpacing, inSpace, inFixed, inScale, inFixedWidth);
    f->setMinimumPositionPrecision(1.0);
    return f;
}

// The world page as the pause screen sees it: current and drawing nothing of its own.
class QuietWorld : public LiveWorldPage {
    public:
        virtual void runTutorial(int) override {}
        virtual int getRequiredVersion() override { return 0; }
        virtual char *getDeathReason() override { return NULL; }
};

// Every page the client shows, in a 1280 x 720 window over the project's own graphics and
// English texts, drawn as the frame driver draws it, and read back with the program's
// screenshot.
class PageLabels : public ::testing::Test {
    protected:
        PageLabels() : mChdir(mDir.path()), mWindow(kWide, kHigh) {}

        void SetUp() override {
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            std::string data = std::string(TANDREL_SOURCE_DIR) + "/data/";
            ASSERT_EQ(symlink((data + "graphics").c_str(), "graphics"), 0);
            ASSERT_EQ(symlink((data + "languages").c_str(), "languages"), 0);
            mkdir("settings", 0755);
            // The account page's frame-rate check would put its verdict on the screen between
            // two shots.
            std::ofstream("settings/skipFPSMeasure.ini") << "1";
            TranslationManager::setDirectoryName("languages");
            TranslationManager::setLanguage("English", true);
            // The shell's projection for a window of this size: world units are pixels.
            getShellState()->screenWidth = kWide;
            getShellState()->screenHeight = kHigh;
            initDrawString(kWide, kHigh);
            setMainFontReview(makeFont("font_32_64.tga", 4, 8, false, 16, 0));
            setNumbersFontFixed(makeFont("font_32_64.tga", 6, 16, true, 16, 16));
            setSmallFont(new Font("font_32_64.tga", 3, 8, false, 8, 0));
        }

        void TearDown() override {
            GameState *s = getGameState();
            delete s->mainFontReview;
            delete s->numbersFontFixed;
            delete s->smallFont;
            setMainFontReview(NULL);
            setNumbersFontFixed(NULL);
            setSmallFont(NULL);
            freeSerialWebRequests();
            freeDrawString();
        }

        // The frame of the current page (and the pause screen over it when inPaused), as the
        // program's screenshot of it.
        std::unique_ptr<Image> shot(GamePage *inPage, bool inPaused) {
            mWindow.clear(0, 0, 0, 1);
            getAppPages()->currentGamePage = inPage;
            drawFrameNoUpdate(true);
            if (inPaused) {
                drawPauseScreen();
            }
            Image *image = NULL;
            saveScreenShot("pageLabels", &image);
            takeScreenShot(kWide, kHigh, 60);
            finishScreenShotFrame();
            return std::unique_ptr<Image>(image);
        }

        // A text field with its label, shown, against the page without it: what it adds
        // keeps clear of the screen's edges, so that neither its box nor its label is cut.
        void expectFieldOnScreen(GamePage *inPage, const Placed &inField) {
            PageComponent *f = inField.widget;
            char wasVisible = f->isVisible();
            f->setVisible(false);
            std::unique_ptr<Image> without = shot(inPage, false);
            f->setVisible(true);
            std::unique_ptr<Image> with = shot(inPage, false);
            f->setVisible(wasVisible);
            ASSERT_TRUE(without != nullptr && with != nullptr);
            PixelBox drawn = differingBox(*without, *with);
            std::string where = "field at (" + std::to_string(inField.center.x) + ", " +
                                std::to_string(inField.center.y) + ")";
            EXPECT_FALSE(drawn.empty()) << where;
            EXPECT_TRUE(drawn.left > 0 && drawn.top > 0 && drawn.right < kWide - 1 &&
                        drawn.bottom < kHigh - 1)
                << where << " drawn " << describe(drawn);
        }

        // Each text button of the page, shown, against the page without it: everything it adds
        // to the picture lies inside its frame, and the frame inside the screen. Buttons the
        // page keeps hidden for now are shown for the check too, so that every label the page
        // can show is looked at.
        void expectLabelsInsideButtons(GamePage *inPage, const char *inName) {
            SCOPED_TRACE(inName);
            inPage->base_makeActive(true);
            std::vector<Placed> widgets;
            collect(inPage, {0, 0}, true, &widgets);
            for (const Placed &p : widgets) {
                if (!p.parentsShown) {
                    continue;
                }
                if (dynamic_cast<TextField *>(p.widget) != NULL) {
                    expectFieldOnScreen(inPage, p);
                }
                TextButton *b = dynamic_cast<TextButton *>(p.widget);
                if (b == NULL) {
                    continue;
                }
                char wasVisible = b->isVisible();
                b->setVisible(false);
                std::unique_ptr<Image> without = shot(inPage, false);
                b->setVisible(true);
                std::unique_ptr<Image> with = shot(inPage, false);
                b->setVisible(wasVisible);
                ASSERT_TRUE(without != nullptr && with != nullptr);
                PixelBox frame = worldBox(p.center, b->getWidth(), b->getHeight());
                PixelBox drawn = differingBox(*without, *with);
                std::string where = "button at (" + std::to_string(p.center.x) + ", " +
                                    std::to_string(p.center.y) + ")";
                EXPECT_FALSE(drawn.empty()) << where;
                EXPECT_TRUE(frame.left >= 0 && frame.top >= 0 && frame.right < kWide &&
                            frame.bottom < kHigh)
                    << where << " frame " << describe(frame);
                EXPECT_TRUE(drawn.left >= frame.left && drawn.right <= frame.right &&
                            drawn.top >= frame.top && drawn.bottom <= frame.bottom)
                    << where << " frame " << describe(frame) << ", drawn "
                    << describe(drawn);
            }
        }

        TempDir mDir;
        ScopedChdir mChdir;
        GLTestWindow mWindow;
};

}  // namespace

TEST_F(PageLabels, EveryButtonLabelStaysInsideItsFrameAndEveryFieldOnTheScreen) {
    std::vector<std::pair<const char *, std::function<GamePage *()>>> pages = {
        {"account", [] { return new ExistingAccountPage(); }},
        {"settings", [] { return new SettingsPage(); }},
        {"twin", [] { return new TwinPage(); }},
        {"review", [] { return new ReviewPage(""); }},
        {"poll", [] { return new PollPage(""); }},
        {"genetic history", [] { return new GeneticHistoryPage(); }},
        {"rebirth", [] { return new RebirthChoicePage(); }},
        {"death", [] {
             ExtendedMessagePage *p = new ExtendedMessagePage();
             p->setMessageKey("youDied");
             p->setSubMessage("Killed by a wolf");
             return p;
         }},
        {"final", [] {
             FinalMessagePage *p = new FinalMessagePage();
             p->setMessageKey("upgradeMessage");
             return p;
         }},
        {"update", [] { return new AutoUpdatePage(); }},
        {"loading", [] { return new LoadingPage(); }},
    };
    for (auto &entry : pages) {
        std::unique_ptr<GamePage> page(entry.second());
        expectLabelsInsideButtons(page.get(), entry.first);
        // PAGE_SHOTS names a folder that keeps each page's shot, for looking at the pages.
        if (getenv("PAGE_SHOTS") != NULL) {
            std::unique_ptr<Image> s = shot(page.get(), false);
            writeTGAFile((std::string(getenv("PAGE_SHOTS")) + "/" + entry.first + ".tga").c_str(),
                         s.get());
        }
        getAppPages()->currentGamePage = NULL;
    }
}

// The pause screen over the world: the two panels of command hints hold their lines. Every
// near-white pixel on either side of the middle square (the text; the panels themselves are
// greys) lies inside the inner grey rectangle of its panel.
TEST_F(PageLabels, PauseScreenHintsStayInsideTheirPanels) {
    GameState *s = getGameState();
    s->instructionsSprite = loadWhiteSprite("instructions.tga");
    QuietWorld world;
    AppPages *p = getAppPages();
    p->livingLifePage = &world;
    p->currentGamePage = &world;
    resetFrameDriver();
    // Paused frames until the overlay is fully shown.
    for (int i = 0; i < 40 && getPauseScreenFade() < 1; i++) {
        drawFrame(false);
    }
    ASSERT_EQ(getPauseScreenFade(), 1);
    std::unique_ptr<Image> paused = shot(&world, true);
    ASSERT_TRUE(paused != nullptr);
    if (getenv("PAGE_SHOTS") != NULL) {
        writeTGAFile((std::string(getenv("PAGE_SHOTS")) + "/pause.tga").c_str(), paused.get());
    }
    struct Panel {
        const char *name;
        double centerX, innerHalfWide;
        int fromColumn, toColumn;
    } panels[] = {
        // Columns left and right of the middle square (radius 720 / 3 x 1.05).
        {"commandHintsA", -445, 170, 0, 640 - 253},
        {"commandHintsB", 445, 175, 640 + 253, kWide - 1},
    };
    for (const Panel &panel : panels) {
        SCOPED_TRACE(panel.name);
        PixelBox inner = worldBox({panel.centerX, 0}, 2 * panel.innerHalfWide, 700);
        PixelBox text = {kWide, kHigh, -1, -1};
        for (int y = 0; y < kHigh; y++) {
            for (int x = panel.fromColumn; x <= panel.toColumn; x++) {
                int i = y * kWide + x;
                if (paused->getChannel(0)[i] > 0.8 && paused->getChannel(2)[i] > 0.8) {
                    text.left = std::min(text.left, x);
                    text.right = std::max(text.right, x);
                    text.top = std::min(text.top, y);
                    text.bottom = std::max(text.bottom, y);
                }
            }
        }
        ASSERT_FALSE(text.empty());
        EXPECT_TRUE(text.left >= inner.left && text.right <= inner.right &&
                    text.top >= inner.top && text.bottom <= inner.bottom)
            << "panel " << describe(inner) << ", text " << describe(text);
    }
    p->livingLifePage = NULL;
    p->currentGamePage = NULL;
    resetFrameDriver();
    freeSprite(s->instructionsSprite);
    s->instructionsSprite = NULL;
}

// A failed frame-rate check writes its verdict at the top of the account page and offers
// retry and redetect just below it: the verdict's lines fit across the screen and keep out of
// every shown button.
TEST_F(PageLabels, TheFrameRateVerdictKeepsOutOfTheButtons) {
    unlink("settings/skipFPSMeasure.ini");
    ExistingAccountPage page;
    page.base_makeActive(true);
    // No target frame rate is set, so the check fails once it has measured for 1.1 seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!page.getRetryButton()->isVisible() && std::chrono::steady_clock::now() < deadline) {
        shot(&page, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(page.getRetryButton()->isVisible());
    ASSERT_TRUE(page.isStatusShowing());
    std::unique_ptr<Image> withVerdict = shot(&page, false);
    page.setStatus(NULL, false);
    page.setStatusDirect(NULL, false);
    std::unique_ptr<Image> without = shot(&page, false);
    ASSERT_TRUE(withVerdict != nullptr && without != nullptr);
    PixelBox verdict = differingBox(*withVerdict, *without);
    EXPECT_TRUE(verdict.left > 0 && verdict.right < kWide - 1) << describe(verdict);

    std::vector<Placed> widgets;
    collect(&page, {0, 0}, true, &widgets);
    for (const Placed &p : widgets) {
        Button *b = dynamic_cast<Button *>(p.widget);
        if (b == NULL || !p.parentsShown || !b->isVisible()) {
            continue;
        }
        PixelBox frame = worldBox(p.center, b->getWidth(), b->getHeight());
        int overlapping = 0;
        for (int y = std::max(frame.top, 0); y <= std::min(frame.bottom, kHigh - 1); y++) {
            for (int x = std::max(frame.left, 0); x <= std::min(frame.right, kWide - 1); x++) {
                int i = y * kWide + x;
                if (std::fabs(withVerdict->getChannel(0)[i] - without->getChannel(0)[i]) >
                    0.02) {
                    overlapping++;
                }
            }
        }
        EXPECT_EQ(overlapping, 0) << "button at (" << p.center.x << ", " << p.center.y << ")";
    }
}
