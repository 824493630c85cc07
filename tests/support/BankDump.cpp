/*
 * Loads the content banks in the order they depend on, and writes their records as text made of
 * ids, field values and NULL marks, never of addresses. A small line builder does the formatting:
 * each record opens a line on the output string, chained calls append items, and the builder's
 * destructor ends the line. The dump functions walk one bank each by ascending id and all append
 * to the same string. Transition rules have no id of their own, so they get numbers while their
 * lists are walked. The banks are global state, so a full dump has to come between loading and
 * freeing.
 */
#include "tests/support/BankDump.h"

#include <stdarg.h>
#include <stdio.h>

#include <unordered_map>
#include <vector>

#include "gameSource/content/categoryBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectBankAccess.h"
#include "gameSource/content/objectLinking.h"
#include "gameSource/content/soundBank.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/content/transitionBank.h"

namespace {

// Appends "name=value" items separated by spaces, one record per line.
class Line {
    public:
        // Keeps the pointer only, so the string must outlive the line. Items go straight into the
        // string, which means that two lines open on one string at the same time would mix.
        explicit Line(std::string *outText) : mText(outText) {}
        // Ends the record. For a temporary this happens at the semicolon of its statement, for a
        // named line at the end of its scope, early returns included.
        ~Line() { *mText += "\n"; }

        // Appends text as it is and leaves mFirst alone, so a name that follows raw text on a
        // fresh line gets no space before it.
        Line &raw(const char *inText) {
            *mText += inText;
            return *this;
        }
        // Puts the space before each name but the first, so no line ends in a stray blank. The
        // value must be written straight after.
        Line &name(const char *inName) {
            if (!mFirst) {
                *mText += " ";
            }
            mFirst = false;
            *mText += inName;
            *mText += "=";
            return *this;
        }
        // printf into the line; every number in the dump goes through here.
        __attribute__((format(printf, 2, 3))) Line &print(const char *inFormat, ...) {
            // Longer output would be cut off at 127 characters. The widest format used here is two
            // %.17g values, at most 24 characters each, plus a comma.
            char buffer[128];
            va_list args;
            va_start(args, inFormat);
            vsnprintf(buffer, sizeof(buffer), inFormat, args);
            va_end(args);
            return raw(buffer);
        }
        // "[item<sep>item...]", each item written by inWriteItem(k).
        template <typename WriteItem>
        Line &bracketed(int inCount, const char *inSeparator, WriteItem inWriteItem) {
            // A count of zero gives "[]" without calling inWriteItem. The callback returns nothing
            // and must write into this same line, between the separators.
            raw("[");
            for (int k = 0; k < inCount; k++) {
                raw(k == 0 ? "" : inSeparator);
                inWriteItem(k);
            }
            return raw("]");
        }
        // A named array, or NULL when it is absent.
        template <typename T, typename WriteItem>
        Line &array(const char *inName, const T *inValues, int inCount, const char *inSeparator,
                    WriteItem inWriteItem) {
            // inValues is only tested for NULL here; the callback does the reading. An absent
            // array therefore reads "NULL" whatever its count, while one that is present with a
            // count of 0 reads "[]".
            name(inName);
            if (inValues == NULL) {
                return raw("NULL");
            }
            return bracketed(inCount, inSeparator, inWriteItem);
        }
        Line &i(const char *inName, long inValue) {
            return name(inName).print("%ld", inValue);
        }
        // Nine significant digits tell any two different floats apart, so a change in the last bit
        // still shows in the text.
        Line &f(const char *inName, float inValue) {
            return name(inName).print("%.9g", (double)inValue);
        }
        // A double needs 17 digits for the same guarantee, which is why 0.1 comes out as
        // 0.10000000000000001.
        Line &d(const char *inName, double inValue) {
            return name(inName).print("%.17g", inValue);
        }
        Line &pair(const char *inName, doublePair inValue) {
            return name(inName).print("%.17g,%.17g", inValue.x, inValue.y);
        }
        // Bytes outside printable ASCII, the backslash and the quote are escaped.
        Line &s(const char *inName, const char *inValue) {
            name(inName);
            if (inValue == NULL) {
                return raw("NULL");
            }
            *mText += "\"";
            // Read as unsigned so that a high byte prints as two hex digits: 0xE9 gives \xe9,
            // where a signed char would be extended to \xffffffe9.
            for (const unsigned char *p = (const unsigned char *)inValue; *p != 0; p++) {
                if (*p < 32 || *p > 126 || *p == '\\' || *p == '"') {
                    print("\\x%02x", *p);
                } else {
                    *mText += (char)*p;
                }
            }
            return raw("\"");
        }
        template <typename T>
        Line &ints(const char *inName, const T *inValues, int inCount) {
            // The cast to long lets one template serve arrays of int, char and bool, and makes a
            // char print as its number and not as a letter.
            return array(inName, inValues, inCount, ",",
                         [&](int k) { print("%ld", (long)inValues[k]); });
        }
        Line &doubles(const char *inName, const double *inValues, int inCount) {
            return array(inName, inValues, inCount, ",",
                         [&](int k) { print("%.17g", inValues[k]); });
        }
        Line &pairs(const char *inName, const doublePair *inValues, int inCount) {
            return array(inName, inValues, inCount, ";", [&](int k) {
                print("%.17g,%.17g", inValues[k].x, inValues[k].y);
            });
        }
        Line &colors(const char *inName, const FloatRGB *inValues, int inCount) {
            return array(inName, inValues, inCount, ";", [&](int k) {
                print("%.9g,%.9g,%.9g", (double)inValues[k].r, (double)inValues[k].g,
                      (double)inValues[k].b);
            });
        }
        // Each sub-sound is written as id:volume, for example "[12:0.25;13:1]". With no sub-sounds
        // neither array is read.
        Line &usage(const char *inName, SoundUsage inUsage) {
            return name(inName).bracketed(inUsage.numSubSounds, ";", [&](int k) {
                print("%d:%.17g", inUsage.ids[k], inUsage.volumes[k]);
            });
        }
        Line &list(const char *inName, SimpleVector<int> *inList) {
            if (inList == NULL) {
                return name(inName).raw("NULL");
            }
            // Copied into a plain array first, so that lists share the format of ints().
            std::vector<int> values;
            for (int k = 0; k < inList->size(); k++) {
                values.push_back(inList->getElementDirect(k));
            }
            return ints(inName, values.data(), (int)values.size());
        }

    private:
        std::string *mText;
        bool mFirst = true;
};


// Hit maps as run lengths of alternating 0 and 1 bytes, starting with 0s.
void dumpHitMap(std::string *outText, const SpriteRecord *inR) {
    // Named and not a temporary, because the runs are added to it one by one in the loop below.
    Line line(outText);
    line.raw("  hitMap");
    if (inR->hitMap == NULL) {
        line.raw(" NULL");
        return;
    }
    // Widened before the multiplication, so that the product is worked out in long.
    long total = (long)inR->w * inR->h;
    char current = 0;
    long run = 0;
    for (long k = 0; k < total; k++) {
        // Any non-zero byte counts as 1, so maps that differ only in their non-zero values give
        // the same runs.
        char v = inR->hitMap[k] != 0;
        if (v != current) {
            // The bytes 0 0 1 1 1 0 give "2 3 1". A map that starts with 1 first writes an empty
            // run of zeros: 1 1 0 gives "0 2 1".
            line.raw(" ").raw(std::to_string(run).c_str());
            current = v;
            run = 0;
        }
        run++;
    }
    // The last run has no change of value after it, so it is written here. The runs then add up to
    // w * h, and an empty map gives a single 0.
    line.raw(" ").raw(std::to_string(run).c_str());
}

void dumpSprites(std::string *outText) {
    Line(outText).i("maxSpriteID", getMaxSpriteID());
    // The highest id is itself valid, hence <=. Ids without a record are passed over, so a gap in
    // the numbers is the only sign of them.
    for (int id = 0; id <= getMaxSpriteID(); id++) {
        SpriteRecord *r = getSpriteRecord(id);
        if (r == NULL) {
            continue;
        }
        // Only whether the sprite is present is written, since its address would differ from run
        // to run.
        Line(outText)
            .i("sprite", r->id)
            .i("loaded", r->sprite != NULL)
            .s("tag", r->tag)
            .i("mult", r->multiplicativeBlend)
            .i("noFlip", r->noFlip)
            .i("maxD", r->maxD)
            .i("w", r->w)
            .i("h", r->h)
            .i("centerX", r->centerXOffset)
            .i("centerY", r->centerYOffset)
            .i("visibleW", r->visibleW)
            .i("visibleH", r->visibleH)
            .i("anchorX", r->centerAnchorXOffset)
            .i("anchorY", r->centerAnchorYOffset)
            .i("loading", r->loading)
            .i("numStepsUnused", r->numStepsUnused)
            .i("remappable", r->remappable)
            .i("remapTarget", r->remapTarget);
        dumpHitMap(outText, r);
    }
}

void dumpSounds(std::string *outText) {
    Line(outText).i("maxSoundID", getMaxSoundID());
    for (int id = 0; id <= getMaxSoundID(); id++) {
        SoundRecord *r = getSoundRecord(id);
        if (r == NULL) {
            continue;
        }
        // As with sprites, the two sound handles are reduced to present or absent.
        Line(outText)
            .i("sound", r->id)
            .i("dry", r->sound != NULL)
            .i("reverb", r->reverbSound != NULL)
            .i("loading", r->loading)
            .i("numStepsUnused", r->numStepsUnused)
            .i("liveUses", r->liveUseageCount);
    }
}

// Spreads one record over ten lines. The first starts with the object's id, and the others begin
// with two spaces, which are part of their first item's name. Arrays that run parallel to the
// sprites all take their length from numSprites, so that count has to match what was allocated.
void dumpObject(std::string *outText, const ObjectRecord *o) {
    int n = o->numSprites;
    Line(outText)
        .i("object", o->id)
        .s("description", o->description)
        .i("containable", o->containable)
        .f("containSize", o->containSize)
        .d("vertContainRotationOffset", o->vertContainRotationOffset)
        .i("permanent", o->permanent)
        .i("noFlip", o->noFlip)
        .i("sideAccess", o->sideAccess)
        .i("minPickupAge", o->minPickupAge)
        .i("maxPickupAge", o->maxPickupAge)
        .i("heldInHand", o->heldInHand)
        .i("rideable", o->rideable)
        .i("blocksWalking", o->blocksWalking)
        .i("blocksMoving", o->blocksMoving)
        .i("wide", o->wide)
        .i("leftBlockingRadius", o->leftBlockingRadius)
        .i("rightBlockingRadius", o->rightBlockingRadius)
        .i("drawBehindPlayer", o->drawBehindPlayer)
        .i("anySpritesBehindPlayer", o->anySpritesBehindPlayer);
    Line(outText)
        .ints("  spriteBehindPlayer", o->spriteBehindPlayer, n)
        .ints("spriteAdditiveBlend", o->spriteAdditiveBlend, n)
        .ints("biomes", o->biomes, o->numBiomes)
        .f("mapChance", o->mapChance)
        .i("heatValue", o->heatValue)
        .f("rValue", o->rValue)
        .i("person", o->person)
        .i("personNoSpawn", o->personNoSpawn)
        .i("male", o->male)
        .i("race", o->race)
        .i("deathMarker", o->deathMarker)
        .i("homeMarker", o->homeMarker)
        .i("floor", o->floor)
        .i("floorHugging", o->floorHugging)
        .i("wallLayer", o->wallLayer)
        .i("frontWall", o->frontWall)
        .i("foodValue", o->foodValue)
        .f("speedMult", o->speedMult)
        .pair("heldOffset", o->heldOffset)
        .i("clothing", o->clothing)
        .pair("clothingOffset", o->clothingOffset)
        .i("deadlyDistance", o->deadlyDistance)
        .i("useDistance", o->useDistance);
    // These four usages are passed by value, and their ids and volumes are read before the
    // statement ends.
    Line(outText)
        .usage("  creationSound", o->creationSound)
        .usage("usingSound", o->usingSound)
        .usage("eatingSound", o->eatingSound)
        .usage("decaySound", o->decaySound)
        .i("creationSoundInitialOnly", o->creationSoundInitialOnly)
        .i("creationSoundForce", o->creationSoundForce);
    // The three slot arrays share this length, as the sprite arrays share n.
    int slots = o->numSlots;
    Line(outText)
        .i("  numSlots", slots)
        .f("slotSize", o->slotSize)
        .pairs("slotPos", o->slotPos, slots)
        .ints("slotVert", o->slotVert, slots)
        .ints("slotParent", o->slotParent, slots)
        .f("slotTimeStretch", o->slotTimeStretch)
        .i("slotsLocked", o->slotsLocked);
    Line(outText)
        .i("  numSprites", n)
        .ints("sprites", o->sprites, n)
        .pairs("spritePos", o->spritePos, n)
        .doubles("spriteRot", o->spriteRot, n)
        .ints("spriteHFlip", o->spriteHFlip, n)
        .colors("spriteColor", o->spriteColor, n)
        .doubles("spriteAgeStart", o->spriteAgeStart, n)
        .doubles("spriteAgeEnd", o->spriteAgeEnd, n)
        .ints("spriteParent", o->spriteParent, n);
    Line(outText)
        .ints("  spriteInvisibleWhenHolding", o->spriteInvisibleWhenHolding, n)
        .ints("spriteInvisibleWhenWorn", o->spriteInvisibleWhenWorn, n)
        .ints("spriteBehindSlots", o->spriteBehindSlots, n)
        .ints("spriteInvisibleWhenContained", o->spriteInvisibleWhenContained, n)
        .ints("spriteIsHead", o->spriteIsHead, n)
        .ints("spriteIsBody", o->spriteIsBody, n)
        .ints("spriteIsBackFoot", o->spriteIsBackFoot, n)
        .ints("spriteIsFrontFoot", o->spriteIsFrontFoot, n)
        .ints("spriteIsEyes", o->spriteIsEyes, n)
        .ints("spriteIsMouth", o->spriteIsMouth, n)
        .pair("mainEyesOffset", o->mainEyesOffset);
    // The full object stands for one of the uses, so 5 uses have 4 dummy ids. Counts of 1 and
    // below give 0, which keeps a numUses of 0 from turning into -1.
    int dummies = o->numUses > 1 ? o->numUses - 1 : 0;
    Line(outText)
        .i("  numUses", o->numUses)
        .f("useChance", o->useChance)
        .ints("spriteUseVanish", o->spriteUseVanish, n)
        .ints("spriteUseAppear", o->spriteUseAppear, n)
        .ints("useDummyIDs", o->useDummyIDs, dummies)
        .ints("spriteSkipDrawing", o->spriteSkipDrawing, n)
        .i("isUseDummy", o->isUseDummy)
        .i("useDummyParent", o->useDummyParent)
        .i("thisUseDummyIndex", o->thisUseDummyIndex)
        .i("cachedHeight", o->cachedHeight)
        .i("apocalypseTrigger", o->apocalypseTrigger)
        .i("monumentStep", o->monumentStep)
        .i("monumentDone", o->monumentDone)
        .i("monumentCall", o->monumentCall);
    Line(outText)
        .i("  numVariableDummyIDs", o->numVariableDummyIDs)
        .ints("variableDummyIDs", o->variableDummyIDs, o->numVariableDummyIDs)
        .i("isVariableDummy", o->isVariableDummy)
        .i("variableDummyParent", o->variableDummyParent)
        .i("thisVariableDummyIndex", o->thisVariableDummyIndex)
        .i("isVariableHidden", o->isVariableHidden)
        .i("written", o->written)
        .i("writable", o->writable)
        .i("mayHaveMetadata", o->mayHaveMetadata)
        .i("isGlobalTriggerOn", o->isGlobalTriggerOn)
        .i("isGlobalTriggerOff", o->isGlobalTriggerOff)
        .i("isGlobalReceiver", o->isGlobalReceiver)
        .i("globalTriggerIndex", o->globalTriggerIndex)
        .i("speechPipeIn", o->speechPipeIn)
        .i("speechPipeOut", o->speechPipeOut)
        .i("speechPipeIndex", o->speechPipeIndex);
    // permittedBiomeMap is indexed by biome number from 0 up to and including maxBiomeMapEntry, so
    // it holds one entry more than that value. When it is NULL the length passed is 0.
    Line(outText)
        .i("  isFlying", o->isFlying)
        .i("isFlightLanding", o->isFlightLanding)
        .i("isOwned", o->isOwned)
        .i("isTempOwned", o->isTempOwned)
        .i("isFollowerOwned", o->isFollowerOwned)
        .i("noHighlight", o->noHighlight)
        .i("isAutoOrienting", o->isAutoOrienting)
        .i("causeAutoOrientHOnly", o->causeAutoOrientHOnly)
        .i("causeAutoOrientVOnly", o->causeAutoOrientVOnly)
        .i("horizontalVersionID", o->horizontalVersionID)
        .i("verticalVersionID", o->verticalVersionID)
        .i("cornerVersionID", o->cornerVersionID)
        .i("isTapOutTrigger", o->isTapOutTrigger)
        .i("toolSetIndex", o->toolSetIndex)
        .i("toolLearned", o->toolLearned)
        .i("isBiomeLimited", o->isBiomeLimited)
        .i("maxBiomeMapEntry", o->maxBiomeMapEntry)
        .ints("permittedBiomeMap", o->permittedBiomeMap,
              o->permittedBiomeMap == NULL ? 0 : o->maxBiomeMapEntry + 1);
    Line(outText)
        .i("  autoDefaultTrans", o->autoDefaultTrans)
        .i("noBackAccess", o->noBackAccess)
        .i("alcohol", o->alcohol)
        .i("famUseDist", o->famUseDist)
        .i("forceBiome", o->forceBiome)
        .i("expertFind", o->expertFind)
        .i("normalOnly", o->normalOnly)
        .i("yumParentID", o->yumParentID)
        .i("roadParentID", o->roadParentID)
        .i("noCover", o->noCover)
        .i("slotsInvis", o->slotsInvis)
        .doubles("spriteNoFlipXPos", o->spriteNoFlipXPos, n)
        .i("useVarSerialNumbers", o->useVarSerialNumbers)
        .i("varIsNumeral", o->varIsNumeral)
        .i("blocksNonFollower", o->blocksNonFollower)
        .i("hasBadgePos", o->hasBadgePos)
        .pair("badgePos", o->badgePos);
}

void dumpObjects(std::string *outText) {
    int maxID = getMaxObjectID();
    // These bank-wide values come first, ahead of the records and the lists derived from them.
    Line(outText)
        .i("maxObjectID", maxID)
        .i("defaultObjectID", getDefaultObjectID())
        .i("maxFoodValue", getMaxFoodValue())
        .i("maxSpeechPipeIndex", getMaxSpeechPipeIndex());
    for (int id = 0; id <= maxID; id++) {
        ObjectRecord *o = getObject(id, true);
        if (o != NULL) {
            dumpObject(outText, o);
        }
    }
    // The derived lists are written in the order the bank holds them and are not sorted, so a
    // change in order alone shows up in the dump.
    Line(outText).list("persons", getPersonObjectIDList());
    Line(outText).list("femalePersons", getFemalePersonObjectIDList());
    Line(outText).list("deathMarkers", getDeathMarkerObjectIDList());
    Line(outText).list("possibleDeathMarkers", getAllPossibleDeathIDs());
    Line(outText).list("food", getAllPossibleFoodIDs());
    Line(outText).list("monumentCalls", getMonumentCallObjects());
    // Races are probed over the fixed range 0 to 100. One whose list is NULL or empty gets no
    // line.
    for (int race = 0; race <= 100; race++) {
        SimpleVector<int> *list = getRacePersonObjectIDList(race);
        if (list != NULL && list->size() > 0) {
            Line(outText).i("race", race).list("persons", list);
        }
    }
    for (int b = 0; b <= objectBiomeCap; b++) {
        // Biomes with no heat are left out, so a biome missing from the dump has the value 0.
        if (getBiomeHeatValue(b) != 0) {
            Line(outText).i("biome", b).f("heat", getBiomeHeatValue(b));
        }
    }
    SimpleVector<GlobalTrigger> *triggers = getGlobalTriggerList();
    for (int k = 0; k < triggers->size(); k++) {
        Line(outText).i("globalTrigger", k).i("on", triggers->getElementDirect(k).onTriggerID);
    }
    SimpleVector<TapoutRecord> *tapouts = getTapoutRecordList();
    for (int k = 0; k < tapouts->size(); k++) {
        // The names "by" repeat within this line, so each one belongs to the item just before it:
        // spacing, limit and postBuildLimit are all X followed by Y.
        TapoutRecord t = tapouts->getElementDirect(k);
        Line(outText)
            .i("tapout", t.triggerID)
            .i("spacing", t.gridSpacingX)
            .i("by", t.gridSpacingY)
            .i("limit", t.limitX)
            .i("by", t.limitY)
            .i("buildCount", t.buildCount)
            .i("buildCountLimit", t.buildCountLimit)
            .i("postBuildLimit", t.postBuildLimitX)
            .i("by", t.postBuildLimitY);
    }
    SimpleVector<ToolSetRecord> *tools = getToolSetRecordList();
    for (int k = 0; k < tools->size(); k++) {
        // Fetched by pointer, so the tag and the membership list are read in place in the bank's
        // own record.
        ToolSetRecord *t = tools->getElement(k);
        Line(outText).i("toolSet", k).s("tag", t->setTag).list("members", &t->setMembership);
    }
}

void dumpCategories(std::string *outText) {
    // Runs over the whole id space below objectIDLimit, an exclusive bound unlike the highest ids
    // used for sprites, sounds and objects.
    for (int id = 0; id < objectIDLimit; id++) {
        CategoryRecord *c = getCategory(id);
        if (c != NULL) {
            // The weights callback has to print into this very line, so the line needs a name that
            // the lambda can capture.
            Line line(outText);
            line.i("category", c->parentID)
                .i("pattern", c->isPattern)
                .i("probSet", c->isProbabilitySet)
                .list("members", &c->objectIDSet)
                .name("weights")
                .bracketed(c->objectWeights.size(), ",", [&](int k) {
                    line.print("%.9g", (double)c->objectWeights.getElementDirect(k));
                });
        }
    }
    // A second pass writes the opposite direction, from a child to the categories that hold it, so
    // a mismatch between the two tables can be seen.
    for (int id = 0; id < objectIDLimit; id++) {
        ReverseCategoryRecord *r = getReverseCategory(id);
        if (r != NULL) {
            Line(outText).i("reverseCategory", r->childID).list("categories", &r->categoryIDSet);
        }
    }
}

// Every field of a rule, appended to the line.
void transFields(Line *ioLine, const TransRecord *t) {
    (*ioLine)
        .i("actor", t->actor)
        .i("target", t->target)
        .i("newActor", t->newActor)
        .i("newTarget", t->newTarget)
        .i("autoDecaySeconds", t->autoDecaySeconds)
        .i("epochAutoDecay", t->epochAutoDecay)
        .i("lastUseActor", t->lastUseActor)
        .i("lastUseTarget", t->lastUseTarget)
        .i("reverseUseActor", t->reverseUseActor)
        .i("reverseUseTarget", t->reverseUseTarget)
        .i("noUseActor", t->noUseActor)
        .i("noUseTarget", t->noUseTarget)
        .f("actorMinUseFraction", t->actorMinUseFraction)
        .f("targetMinUseFraction", t->targetMinUseFraction)
        .i("move", t->move)
        .i("desiredMoveDist", t->desiredMoveDist)
        .f("actorChangeChance", t->actorChangeChance)
        .f("targetChangeChance", t->targetChangeChance)
        .i("newActorNoChange", t->newActorNoChange)
        .i("newTargetNoChange", t->newTargetNoChange);
}

// Every rule is found in the uses list of its target (or actor); together with the lists of
// every id this gives every record in list order. Records are numbered by first sight.
void dumpTransitions(std::string *outText) {
    // Keyed by address and not by content: two records with equal fields are still two rules and
    // get two numbers.
    std::unordered_map<TransRecord *, int> numbers;
    std::vector<TransRecord *> ordered;
    // Gives a known record its old number, or the next free one. A number is also the record's
    // index in ordered, which holds because both are extended together here.
    auto numberOf = [&](TransRecord *inT) {
        auto found = numbers.find(inT);
        if (found != numbers.end()) {
            return found->second;
        }
        int n = (int)ordered.size();
        numbers[inT] = n;
        ordered.push_back(inT);
        return n;
    };
    // The lists are gathered apart because walking them is what hands out the numbers, while the
    // rule lines that explain those numbers go into the dump before them.
    std::string lists;
    int mapSize = 0;
    // The map's size is found by probing upwards until the look-up returns NULL. Below that bound
    // the uses list is known to exist.
    while (getAllUses(mapSize) != NULL) {
        mapSize++;
    }
    for (int id = 0; id < mapSize; id++) {
        SimpleVector<TransRecord *> *uses = getAllUses(id);
        SimpleVector<TransRecord *> *produces = getAllProduces(id);
        if (uses->size() == 0 && produces->size() == 0) {
            continue;
        }
        // Goes into the separate text and closes at the end of each round, so every id has a line
        // of its own.
        Line line(&lists);
        auto writeNumbers = [&](const char *inName, SimpleVector<TransRecord *> *inRules) {
            line.name(inName).bracketed(inRules->size(), ",", [&](int k) {
                line.print("%d", numberOf(inRules->getElementDirect(k)));
            });
        };
        line.i("id", id);
        // Uses before produces: this order fixes the numbering. If the first id uses A and B and
        // produces B and C, the line reads uses=[0,1] produces=[1,2].
        writeNumbers("uses", uses);
        writeNumbers("produces", produces);
    }
    // Must come after the walk, as ordered has its full length only then.
    Line(outText).i("transitionMapSize", mapSize).i("listedRules", (long)ordered.size());
    for (size_t k = 0; k < ordered.size(); k++) {
        TransRecord *t = ordered[k];
        Line line(outText);
        line.i("rule", (long)k);
        transFields(&line, t);
    }
    *outText += lists;
    // The key look-up of every listed rule finds that very rule (or, for a key held twice,
    // the one listed first); written so that a change of which one is found shows.
    for (size_t k = 0; k < ordered.size(); k++) {
        // numberOf may append to ordered while this loop runs, so the loop goes by index and reads
        // the size anew each time. A result that no list held would get a number of listedRules or
        // above.
        TransRecord *t = ordered[k];
        TransRecord *found = getTrans(t->actor, t->target, t->lastUseActor, t->lastUseTarget);
        TransRecord *producing = getTransProducing(t->newActor, t->newTarget);
        // Here -1 stands for no match, which cannot be mixed up with a rule number because those
        // start at 0.
        Line(outText)
            .i("getTrans", (long)k)
            .i("finds", found == NULL ? -1 : numberOf(found))
            .i("producing", producing == NULL ? -1 : numberOf(producing));
    }
    // Depth and the human-made flag are asked for every id up to the highest, including ids that
    // have no object record.
    int size = getMaxObjectID() + 1;
    for (int id = 0; id < size; id++) {
        Line(outText).i("depth", id).i("is", getObjectDepth(id)).i("humanMade", isHumanMade(id));
    }
}

}  // namespace


// Each bank goes through start, steps until the progress reaches 1, and finish. Sprites and sounds
// come before the objects that refer to them, and categories and transitions follow the objects.
// The two flags leave out the sprite or sound bank.
void loadContentBanks(bool inSprites, bool inSounds) {
    // The start calls need somewhere to write this flag; its value is not used here.
    char rebuilding;
    if (inSprites) {
        initSpriteBankStart(&rebuilding);
        // The work is done by the call in the condition, so the body stays empty. The same goes
        // for the loops below.
        while (initSpriteBankStep() < 1.0f) {
        }
        initSpriteBankFinish();
    }
    if (inSounds) {
        initSoundBankStart(&rebuilding);
        while (initSoundBankStep() < 1.0f) {
        }
        initSoundBankFinish();
    }
    initObjectBankStart(&rebuilding, true, true);
    while (initObjectBankStep() < 1.0f) {
    }
    initObjectBankFinish();
    initCategoryBankStart(&rebuilding);
    while (initCategoryBankStep() < 1.0f) {
    }
    initCategoryBankFinish();
    initTransBankStart(&rebuilding, true, true, true, true);
    while (initTransBankStep() < 1.0f) {
    }
    initTransBankFinish();
}

// Frees in exactly the reverse order of loading, so a bank goes before those it was built on. Pass
// the same flags as to loadContentBanks, so that only banks that were loaded are freed.
void freeContentBanks(bool inSprites, bool inSounds) {
    freeTransBank();
    freeCategoryBank();
    freeObjectBank();
    if (inSounds) {
        freeSoundBank();
    }
    if (inSprites) {
        freeSpriteBank();
    }
}

// The order of the calls is the order of the sections in the text, so moving one changes the whole
// dump.
std::string dumpContentBanks() {
    std::string text;
    dumpSprites(&text);
    dumpSounds(&text);
    dumpObjects(&text);
    dumpCategories(&text);
    dumpTransitions(&text);
    return text;
}

// Gives the same ten lines that the object has in the full dump, and needs nothing from the bank
// except the record.
std::string dumpObjectRecord(const ObjectRecord *inRecord) {
    std::string text;
    dumpObject(&text, inRecord);
    return text;
}

std::string dumpTransRecord(const TransRecord *inRecord) {
    std::string text;
    {
        // The inner block ends the line, and so adds its newline, before text is returned. Without
        // it the destructor would run only after the return value had been made.
        Line line(&text);
        // A rule on its own has no place in a list, so its number is fixed at 0 and need not match
        // the one in a full dump.
        line.i("rule", 0);
        transFields(&line, inRecord);
    }
    return text;
}
