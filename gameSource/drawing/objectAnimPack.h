#ifndef TANDREL_GAMESOURCE_OBJECTANIMPACK_H
#define TANDREL_GAMESOURCE_OBJECTANIMPACK_H

#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/drawing/animationEntryPoints.h"
#include "gameSource/content/animationRecord.h"
#include "gameSource/content/emotion.h"
#include "gameSource/content/objectQueries.h"

// Deferred animated draws: the live-world page packs some draws during one part of its frame
// and replays them later in the same frame, possibly with an extra object in the hand.
// Main thread, inside the frame's draw.

// The number of lists of inClothingContained (one per worn place, by clothing index).
const int numPackedClothingLists = 6;

// The emotions in force when a draw was packed. A person shows one emotion and a few lasting
// ones, so short lists stay inside the pack and making, copying and replaying a pack allocates
// nothing; a longer list goes to the heap.
class PackedEmotions {
    public:
        PackedEmotions();
        PackedEmotions(const PackedEmotions &inOther);
        PackedEmotions &operator=(const PackedEmotions &inOther);
        ~PackedEmotions();

        int size() const { return mSize; }
        // The emotion at the index, or NULL outside the list.
        Emotion *getElementDirect(int inIndex) const;
        void deleteAll();
        // Replaces the list by the given one.
        void copyFrom(const Emotion *const *inEmotions, int inCount);
        // Empties ioList without giving its array back and fills it with this list.
        void copyTo(SimpleVector<Emotion *> *ioList) const;

    private:
        static const int numInPlace = 4;
        Emotion *mInPlace[numInPlace];
        // NULL while the list fits in place.
        Emotion **mOnHeap;
        int mHeapCapacity;
        int mSize;

        Emotion *const *elements() const { return mOnHeap != NULL ? mOnHeap : mInPlace; }
};

// The arguments of one deferred draw of the by-kind drawObjectAnim with contents.
//
// The pack owns copies of the lists it was made with: inClothingContained (NULL or six
// lists), inContainedIDs (NULL or inNumContained ids) and inSubContained (NULL or one list
// per contained id), so the caller may free its own as soon as the pack is made. Copying a
// pack copies those lists; the emotion list is copied element by element (the records are
// the emotion module's). A pack without lists allocates nothing. Only
// outFrozenRotFrameTimeUsed stays the caller's: it must stay valid until the pack is replayed.
struct ObjectAnimPack {
    int inObjectID;
    AnimType inType;
    double inFrameTime;
    double inAnimFade;
    AnimType inFadeTargetType;
    double inFadeTargetFrameTime;
    double inFrozenRotFrameTime;
    char *outFrozenRotFrameTimeUsed;
    AnimType inFrozenArmType;
    AnimType inFrozenArmFadeTargetType;
    doublePair inPos;
    double inRot;
    char inWorn;
    char inFlipH;
    double inAge;
    int inHideClosestArm;
    char inHideAllLimbs;
    char inHeldNotInPlaceYet;
    ClothingSet inClothing;
    SimpleVector<int> *inClothingContained;
    int inNumContained;
    int *inContainedIDs;
    SimpleVector<int> *inSubContained;
    PackedEmotions setEmots;
    // Drawn in the hand after the pack's object; 0 or less for none.
    int additionalHeldID;

    // A pack that draws nothing (object id 0, no lists).
    ObjectAnimPack();
    ObjectAnimPack(const ObjectAnimPack &inOther);
    ObjectAnimPack &operator=(const ObjectAnimPack &inOther);
    ~ObjectAnimPack();

    // Replaces the owned lists by copies of the given ones (each may be NULL).
    // inNumContained becomes inCount.
    void copyLists(SimpleVector<int> *inClothingLists, int inCount, int *inIDs,
                   SimpleVector<int> *inSubLists);

    private:
        void freeLists();
};

// Packs the arguments of the by-kind draw with contents, with a copy of the emotion list in
// force (getAnimationEmotions) and additionalHeldID 0; draws nothing.
ObjectAnimPack drawObjectAnimPacked(int inObjectID, AnimType inType, double inFrameTime,
                                    double inAnimFade, AnimType inFadeTargetType,
                                    double inFadeTargetFrameTime, double inFrozenRotFrameTime,
                                    char *outFrozenRotFrameTimeUsed, AnimType inFrozenArmType,
                                    AnimType inFrozenArmFadeTargetType, doublePair inPos,
                                    double inRot, char inWorn, char inFlipH, double inAge,
                                    int inHideClosestArm, char inHideAllLimbs,
                                    char inHeldNotInPlaceYet, ClothingSet inClothing,
                                    SimpleVector<int> *inClothingContained, int inNumContained,
                                    int *inContainedIDs, SimpleVector<int> *inSubContained);

// Replays a pack with its emotion list in force (the list in force before comes back
// afterwards). With contained ids the object is drawn with its contents and no held object
// follows; otherwise all its layers are drawn and additionalHeldID, when above 0, is drawn
// in its hand (with the restored emotions). A pack whose object id is 0 or below draws
// nothing.
void drawObjectAnim(const ObjectAnimPack &inPack);

#endif
