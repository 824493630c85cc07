/*
 * Gives the hint tests a small world of objects and rules built in memory. A test calls woods or
 * chain once the banks are empty, and only then makes its HintList, because the list is sized by
 * the highest object id. The banks and the language data are global, so what one test files would
 * leak into the next if it were not freed.
 */
#ifndef TANDREL_TESTS_GAMESOURCE_LIVEWORLD_INTERFACE_HINTFIXTURE_H
#define TANDREL_TESTS_GAMESOURCE_LIVEWORLD_INTERFACE_HINTFIXTURE_H

#include <gtest/gtest.h>
#include <string.h>

#include <memory>
#include <string>

#include "brassLoom/util/TranslationManager.h"
#include "gameSource/content/categoryBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/liveWorld/interface/hintList.h"
#include "tests/gameSource/liveWorld/handMadeContent.h"
#include "tests/support/HandMadeObject.h"
#include "tests/support/TempDir.h"

// Hand-made objects and rules, filed in memory only, for the hint tests.
class HintListFixture : public ::testing::Test {
    protected:
        TempDir dir;
        // Declared after dir because it needs its path; members are destroyed in reverse, so the
        // working directory is restored before dir goes.
        ScopedChdir chdir{dir.path()};

        void SetUp() override {
            // Empty banks, so that the hand-made records are the whole content.
            loadEmptyBanks();
            enableObjectSearch(true);
            TranslationManager::setLanguageData(
                "making \"MAKING\"\nnoMatch \"(NO MATCH)\"\nnotRelevant \"(NOT FOR %s)\"\n"
                "noHint \"NO HINT\"\nbareHandHint \"HAND\"\ntimeHint \"WAIT\"\n"
                "eatHint \"EAT\"\nbareGroundHint \"GROUND\"\nnothingHint \"NOTHING\"\n"
                "eventuallyHint \"(EVENTUALLY)\"\n",
                true);
        }
        // Undoes SetUp and the filed content, including the object search that the filter tests
        // rely on.
        void TearDown() override {
            freeTransBank();
            freeCategoryBank();
            freeObjectBank();
            enableObjectSearch(false);
        }

        // A natural object gets a chance on the map, so it can be a starting point for depth. The
        // ASSERT leaves only this helper, not the calling test.
        void object(int inID, const char *inDescription, bool inNatural, int inFood = 0) {
            HandMadeObject o(inID, 0);
            strncpy(o->description, inDescription, 31);
            o->mapChance = inNatural ? 0.5f : 0;
            o->foodValue = inFood;
            o->numUses = 1;
            ASSERT_EQ(o.fileInBank(), inID);
        }

        // A target of -1 stands for no target object, as in eating; an actor of 0 is the empty
        // hand.
        void rule(int inActor, int inTarget, int inNewActor, int inNewTarget,
                  char inLastUseTarget = false) {
            addTrans(inActor, inTarget, inNewActor, inNewTarget, false, inLastUseTarget, false,
                     false, false, false, 0, 0, 0, moveNone, 1, 1, 1, -1, -1, true);
        }

        // Takes ownership of the returned array and copies it, so it is freed here.
        std::string message(HintList *inList, int inObject, int inIndex, int inNoPoint = 0) {
            std::unique_ptr<char[]> m(inList->getHintMessage(inObject, inIndex, inNoPoint));
            return m.get();
        }

        // Knife 1, two trees of one description 2 and 3, log 4, stone 5, berry bush 6, berry 7
        // that leaves pit 8.
        void woods() {
            // The part after # tells the two trees apart in the bank but is missing from hint
            // lines, which makes their rules read alike.
            object(1, "Knife", false);
            object(2, "Tree#old", true);
            object(3, "Tree#young", true);
            object(4, "Log", false);
            object(5, "Stone", true);
            object(6, "Berry Bush", true);
            object(7, "Berry", false, 3);
            object(8, "Pit", false);
            rule(5, 5, 1, 0);
            rule(1, 2, 1, 4);
            rule(1, 3, 1, 4);
            rule(0, 6, 7, 6);
            rule(7, -1, 8, 0);
            regenerateDepthMap();
        }

        // A + B gives C, C + D gives E: 10 flint, 11 reed, 12 spear, 13 boar, 14 meat.
        void chain() {
            // Depth follows from the rules, so the depth map is rebuilt after the last of them.
            object(10, "Flint", true);
            object(11, "Reed", true);
            object(12, "Spear", false);
            object(13, "Boar", true);
            object(14, "Meat", false);
            rule(10, 11, 0, 12);
            rule(12, 13, 0, 14);
            regenerateDepthMap();
        }
};

#endif
