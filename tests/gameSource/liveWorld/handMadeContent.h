#ifndef TANDREL_TESTS_GAMESOURCE_LIVEWORLD_HANDMADECONTENT_H
#define TANDREL_TESTS_GAMESOURCE_LIVEWORLD_HANDMADECONTENT_H

// Content the live-world tests make by hand: banks started over folders with nothing in them,
// so that the records a test files are the whole content, and the small worlds several tests
// share. Header only; the callers wrap the filing calls in ASSERT_NO_FATAL_FAILURE.

#include <gtest/gtest.h>

#include "gameSource/content/categoryBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/transitionBank.h"
#include "tests/support/HandMadeObject.h"
#include "tests/support/HandMadePerson.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSpriteFolder.h"

// The category and transition banks, empty; the object bank is left as it is.
inline void loadEmptyRuleBanks() {
    char rebuilding = false;
    initCategoryBankStart(&rebuilding);
    while (initCategoryBankStep() < 1) {
    }
    initCategoryBankFinish();
    initTransBankStart(&rebuilding, true, true, true, true);
    while (initTransBankStep() < 1) {
    }
    initTransBankFinish();
}

// The object, category and transition banks, all empty.
inline void loadEmptyBanks() {
    char rebuilding = false;
    initObjectBankStart(&rebuilding, true, true);
    while (initObjectBankStep() < 1) {
    }
    initObjectBankFinish();
    loadEmptyRuleBanks();
}

// A red thing (sprite 1) and a blue body (sprite 2), pictures of 40 x 40 in inDir's sprites,
// drawn by ioThing and ioBody, which are filed in the object bank.
inline void fileThingAndBody(const TempDir &inDir, HandMadeObject *ioThing,
                             HandMadeObject *ioBody) {
    TestSprite red = {1, "Thing", 40, 40};
    red.g = red.b = 0;
    TestSprite blue = {2, "Body", 40, 40};
    blue.r = blue.g = 0;
    ASSERT_TRUE(loadTestSprites(inDir, {red, blue}));
    ioThing->sprite(0, 1, 0, 0);
    ioBody->sprite(0, 2, 0, 0);
    ASSERT_EQ(ioThing->fileInBank(), (*ioThing)->id);
    ASSERT_EQ(ioBody->fileInBank(), (*ioBody)->id);
}

// The hand-made person inPersonID and a berry bush inBushID, a permanent 40 x 60 picture
// (sprite inBushSpriteID) standing on its cell that blocks walking, with their sprites in inDir.
inline void filePersonAndBush(const TempDir &inDir, int inPersonID, int inBushID,
                              int inBushSpriteID) {
    std::vector<TestSprite> sprites = personSprites();
    sprites.push_back({inBushSpriteID, "Bush", 40, 60});
    ASSERT_TRUE(loadTestSprites(inDir, sprites));
    HandMadeObject bush(inBushID, 1);
    bush.sprite(0, inBushSpriteID, 0, 30);
    bush->permanent = true;
    bush->blocksWalking = true;
    ASSERT_EQ(bush.fileInBank(), inBushID);
    HandMadeObject person(inPersonID, numPersonSprites);
    makePerson(&person);
    ASSERT_EQ(person.fileInBank(), inPersonID);
}

#endif
