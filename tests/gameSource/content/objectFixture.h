/*
 * Turns small object descriptions into the text of object files and brings them into the object
 * bank. A test fills Obj values, writeObjects renders them with fileText and stores them under
 * "objects", and a LoadedBank then reads that folder. The bank reads from the working folder, so a
 * test has to change into the temporary folder and write its files before it creates the
 * LoadedBank. The bank itself is global, and LoadedBank merely ties its lifetime to a scope.
 */
#ifndef TANDREL_TESTS_GAMESOURCE_OBJECTFIXTURE_H
#define TANDREL_TESTS_GAMESOURCE_OBJECTFIXTURE_H

// Object files written by hand into a temporary "objects" folder, loaded and linked as the
// game does it.

#include <string>
#include <vector>

#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectLinking.h"
#include "tests/support/TempDir.h"

namespace objectFixture {

struct Sprite {
    Sprite(int inID, double inX, double inY, bool inUseVanish = false, bool inUseAppear = false)
            : id(inID), x(inX), y(inY), useVanish(inUseVanish), useAppear(inUseAppear) {}
    int id;
    double x, y;
    bool useVanish;
    bool useAppear;
};

struct Obj {
    Obj(int inID, const std::string &inDescription, const std::string &inBiomes = "0")
            : id(inID), description(inDescription), biomes(inBiomes) {}
    int id;
    std::string description;
    // Comma-separated biome numbers, placed as they are behind "#biomes_", such as "0,3".
    std::string biomes;
    // 0 for an object that is not a person, otherwise its race number.
    int person = 0;
    bool male = false;
    bool noSpawn = false;
    bool deathMarker = false;
    int foodValue = 0;
    int numSlots = 0;
    bool containable = false;
    // Above 0 marks a natural object.
    double mapChance = 0;
    // Linking makes numUses - 1 use objects, so the default of 1 makes none.
    int numUses = 1;
    std::string creationSound = "-1:0.0";
    bool creationSoundInitialOnly = false;
    std::vector<Sprite> sprites;
};

// Builds a line with the indexes of the sprites whose chosen flag is set; the pointer to member
// lets one function serve both flags. With flags 1,1,1,0,0 the result is "useVanishIndex=0,1,2".
// With no flag set the list is "-1" rather than empty.
inline std::string sparse(const char *inName, const std::vector<Sprite> &inSprites,
                          bool Sprite::*inFlag) {
    std::string s = std::string(inName) + "=";
    bool any = false;
    for (size_t i = 0; i < inSprites.size(); i++) {
        if (inSprites[i].*inFlag) {
            s += (any ? "," : "") + std::to_string(i);
            any = true;
        }
    }
    return any ? s : s + "-1";
}

// Lists the lines in a fixed order, with values a test does not vary written as constants. The
// counts numSlots and numSprites stand before the entries they announce, so both are taken from
// the same data as the loops that follow.
inline std::string fileText(const Obj &o) {
    std::vector<std::string> lines = {
        "id=" + std::to_string(o.id),
        o.description,
        std::string("containable=") + (o.containable ? "1" : "0"),
        "containSize=1.000000,vertSlotRot=0.000000",
        "permanent=0,minPickupAge=3",
        "noFlip=0",
        "sideAccess=0",
        "heldInHand=0",
        "blocksWalking=0,leftBlockingRadius=0,rightBlockingRadius=0,drawBehindPlayer=0",
        "mapChance=" + std::to_string(o.mapChance) + "#biomes_" + o.biomes,
        "heatValue=0",
        "rValue=0.000000",
        "person=" + std::to_string(o.person) + ",noSpawn=" + (o.noSpawn ? "1" : "0"),
        std::string("male=") + (o.male ? "1" : "0"),
        std::string("deathMarker=") + (o.deathMarker ? "1" : "0"),
        "homeMarker=0",
        "floor=0",
        "floorHugging=0",
        "foodValue=" + std::to_string(o.foodValue),
        "speedMult=1.000000",
        "heldOffset=0.000000,0.000000",
        "clothing=n",
        "clothingOffset=0.000000,0.000000",
        "deadlyDistance=0",
        "useDistance=1",
        "sounds=" + o.creationSound + ",-1:0.0,-1:0.0,-1:0.0",
        std::string("creationSoundInitialOnly=") + (o.creationSoundInitialOnly ? "1" : "0"),
        "creationSoundForce=0",
        "numSlots=" + std::to_string(o.numSlots) + "#timeStretch=1.000000",
        "slotSize=1.000000",
        "slotsLocked=0",
    };
    for (int i = 0; i < o.numSlots; i++) {
        lines.push_back("slotPos=0.000000,0.000000,vert=0,parent=-1");
    }
    lines.push_back("numSprites=" + std::to_string(o.sprites.size()));
    for (const Sprite &s : o.sprites) {
        lines.push_back("spriteID=" + std::to_string(s.id));
        lines.push_back("pos=" + std::to_string(s.x) + "," + std::to_string(s.y));
        lines.push_back("rot=0.000000");
        lines.push_back("hFlip=0");
        lines.push_back("color=1.000000,1.000000,1.000000");
        lines.push_back("ageRange=-1.000000,-1.000000");
        lines.push_back("parent=-1");
        lines.push_back("invisHolding=0,invisWorn=0,behindSlots=0");
        lines.push_back("invisCont=0");
    }
    lines.push_back("headIndex=-1");
    lines.push_back("bodyIndex=-1");
    lines.push_back("backFootIndex=-1");
    lines.push_back("frontFootIndex=-1");
    lines.push_back("numUses=" + std::to_string(o.numUses) + ",1.000000");
    lines.push_back(sparse("useVanishIndex", o.sprites, &Sprite::useVanish));
    lines.push_back(sparse("useAppearIndex", o.sprites, &Sprite::useAppear));
    lines.push_back("pixHeight=10");
    std::string text;
    for (size_t i = 0; i < lines.size(); i++) {
        // The newline goes in front of each line but the first, so the text does not end with one.
        text += (i > 0 ? "\n" : "") + lines[i];
    }
    return text;
}

// The file name comes from the id, so two objects with the same id would share one path.
inline void writeObjects(const TempDir &inDir, const std::vector<Obj> &inObjects) {
    for (const Obj &o : inObjects) {
        inDir.write("objects/" + std::to_string(o.id) + ".txt", fileText(o));
    }
}

// Loads the "objects" folder of the working folder, which links it, with both generation
// flags; frees the bank when the scope ends.
class LoadedBank {
    public:
        // Loading runs as start, then steps until the progress reaches 1, then finish. Passing
        // false turns off both kinds of generation, which leaves just the objects that were
        // written.
        explicit LoadedBank(bool inGenerate = true) {
            char rebuilding;
            initObjectBankStart(&rebuilding, inGenerate, inGenerate);
            while (initObjectBankStep() < 1.0f) {
            }
            initObjectBankFinish();
        }
        ~LoadedBank() { freeObjectBank(); }
        float heat(int inBiome) const { return getBiomeHeatValue(inBiome); }
};

}  // namespace objectFixture

#endif
