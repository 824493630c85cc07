/*
 * Works out which single line of text describes what the mouse is over, and keeps the texts it
 * replaces as fading erased ones. Each update calls buildText, which picks a source in order of
 * priority (food time, the player, another person, a bad biome, an object), then puts the result
 * in capitals and cuts its '#' comment. The object branch reads grave and owner records by cell
 * and, when one is absent, sends a request and gives an empty text meanwhile. The two erased lists
 * run in parallel, so an entry must be added to or removed from both at once.
 */
#include "gameSource/liveWorld/interface/mouseOverTips.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/game/Font.h"
#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/util/TranslationManager.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/toolkit/messageDrawing.h"

namespace {

const double tipY = -313;
// The mouse-over id that means the player. Other negative ids are a person's id negated, so this
// value has to be tested before the general negative case.
const int playerSelfID = -99;
// Grave years beyond this are shown as this; keeps the conversion to an int defined.
const double maxGraveYears = 1e9;
// Seconds since the last hover during which a grave keeps the year count it showed before.
const double sameGraveSeconds = 2;

const char *tr(const char *inKey) { return TranslationManager::translate(inKey); }

// Ids of 0 or below give an empty text without a lookup, so callers can pass a holdingID as it is.
std::string descriptionOf(int inID) {
    ObjectRecord *o = inID > 0 ? getObject(inID, true) : NULL;
    return o != NULL && o->description != NULL ? o->description : "";
}

// Cuts from the first '#' on. Anything to be added behind a description must be added after this
// cut, or the cut in update would remove it together with the comment.
std::string withoutComment(const std::string &inText) {
    size_t cut = inText.find('#');
    return cut == std::string::npos ? inText : inText.substr(0, cut);
}

// The permanent thing a sick person carries.
bool holdsSickness(LiveObject *inPerson) {
    ObjectRecord *o = inPerson->holdingID > 0 ? getObject(inPerson->holdingID, true) : NULL;
    return o != NULL && o->permanent && o->description != NULL &&
           strstr(o->description, " sick") != NULL;
}

// Sickness shows either as the person's own flag or as a permanent held object with " sick" in its
// description. Both the player's text and other people's go by this.
bool isSickPerson(LiveObject *inPerson) { return inPerson->sick || holdsSickness(inPerson); }

// Takes over a new[] string: copies it, then frees it. NULL becomes an empty text. The caller must
// not use the pointer afterwards.
std::string takeString(char *inText) {
    std::string s = inText != NULL ? inText : "";
    delete[] inText;
    return s;
}

bool sameCell(GridPos inA, GridPos inB) { return inA.x == inB.x && inA.y == inB.y; }

bool listHolds(SimpleVector<GridPos> &inList, GridPos inPos) {
    for (int i = 0; i < inList.size(); i++) {
        if (sameCell(inList.getElementDirect(i), inPos)) {
            return true;
        }
    }
    return false;
}

// Asks once per cell; the answer's handler removes the cell again.
void askOnce(TipWorld &w, SimpleVector<GridPos> *ioAsked, const char *inCommand, GridPos inPos) {
    if (listHolds(*ioAsked, inPos)) {
        return;
    }
    char buffer[64];
    snprintf(buffer, sizeof(buffer), "%s %d %d#", inCommand, w.sendX(inPos.x),
             w.sendY(inPos.y));
    w.send(buffer);
    ioAsked->push_back(inPos);
}

// A current text that already contains the food-time word is returned unchanged, which keeps the
// number still instead of making a new text, and a new erased one, as the time runs.
std::string foodTimeText(LiveObject *inPlayer, const std::string &inCurrent, bool inHasCurrent) {
    const char *word = tr("foodTimeString");
    if (inHasCurrent && strstr(inCurrent.c_str(), word) != NULL) {
        return inCurrent;
    }
    // The indoor bonus is part of foodDrainTime and is shown apart from it: a drain time of 30
    // with a bonus of 10 is written as 20 seconds plus the bonus text.
    double seconds = inPlayer->foodDrainTime;
    std::string bonus;
    if (inPlayer->indoorBonusTime > 0) {
        bonus = takeString(
            formatTranslation("indoorBonusFormatString", "f", (double)inPlayer->indoorBonusTime));
        seconds -= inPlayer->indoorBonusTime;
    }
    return takeString(
        formatTranslation("foodTimeFormatString", "sfs", word, seconds, bonus.c_str()));
}

// Held food comes first, even for a sick or dying player; then the sickness or wound held; only
// then the plain "you" with leadership tag and name.
std::string selfText(LiveObject *inPlayer) {
    std::string held = descriptionOf(inPlayer->holdingID);
    ObjectRecord *o = inPlayer->holdingID > 0 ? getObject(inPlayer->holdingID, true) : NULL;
    if (o != NULL && o->foodValue > 0) {
        const char *verb = strstr(held.c_str(), "+drink") != NULL ? tr("drink") : tr("eat");
        return std::string(verb) + " " + held;
    }
    if ((inPlayer->dying || isSickPerson(inPlayer)) && o != NULL) {
        return std::string(tr("youWith")) + " " + held;
    }
    std::string text = tr("you");
    const char *tag = inPlayer->leadershipNameTag.get();
    const char *name = inPlayer->name.get();
    if (tag != NULL || name != NULL) {
        text += std::string(" - ") + (tag != NULL ? tag : "") +
                (name != NULL ? std::string(" ") + name : "");
    }
    return text;
}

// Builds the text from the inside out: the relation, then the name before it, then the tag before
// that. With a name the result reads "TAG NAME - relation", without one "TAG - relation". NULL, a
// person not found, counts as unrelated.
std::string personText(LiveObject *inPerson) {
    if (inPerson == NULL) {
        return tr("unrelated");
    }
    std::string text;
    if (inPerson->relationName != NULL) {
        text = inPerson->relationName.get();
    } else {
        text = tr("unrelated");
        // War or peace is told only for people with no relation text; a status of 0 adds nothing.
        if (inPerson->warPeaceStatus != 0) {
            text += std::string(" - ") + tr(inPerson->warPeaceStatus < 0 ? "atWar" : "atPeace");
        }
    }
    const char *name = inPerson->name.get();
    if (name != NULL) {
        text = std::string(name) + " - " + text;
    }
    const char *tag = inPerson->leadershipNameTag.get();
    if (tag != NULL) {
        text = std::string(tag) + (name != NULL ? " " : " - ") + text;
    }
    // The held description goes last, so that its '#' comment, cut in update, takes nothing else
    // with it.
    if ((inPerson->dying || isSickPerson(inPerson)) && inPerson->holdingID > 0) {
        text += std::string(" - ") + tr("with") + " " + descriptionOf(inPerson->holdingID);
    }
    return text;
}

std::string toUpper(std::string inText) {
    for (char &c : inText) {
        c = (char)toupper((unsigned char)c);
    }
    return inText;
}

}  // namespace

std::string graveYearsText(int inYears) {
    static const char *words[21] = {"zero",    "one",     "two",       "three",    "four",
                                    "five",    "six",     "seven",     "eight",    "nine",
                                    "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                    "fifteen", "sixteen", "seventeen", "eighteen", "nineteen",
                                    "twenty"};
    if (inYears >= 0 && inYears <= 20) {
        return tr(words[inYears]);
    }
    std::string digits = std::to_string(inYears);
    if (inYears <= 1000) {
        return digits;
    }
    std::string out;
    // The number of digits before the first full group of three. 12345 has 5 digits, so lead is 2
    // and the comma falls before index 2: "12,345". With 123456 lead is 0, and the test for index
    // 0 prevents a leading comma.
    int lead = (int)digits.size() % 3;
    for (size_t i = 0; i < digits.size(); i++) {
        if (i != 0 && ((int)i - lead) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

// Adds the grave or owner part behind the description, then the homeland's family and the tool
// text in front, the tool text outermost. An empty result still counts as a text in update, so the
// former tip is erased while an answer is awaited.
std::string MouseOverTips::describeObject(TipWorld &w, int inID) {
    ObjectRecord *o = getObject(inID, true);
    if (o == NULL || o->description == NULL) {
        return "";
    }
    std::string text = o->description;
    GridPos at = w.mouseOver->mCurMouseOverWorld;
    LiveObject *player = w.people->getOurLiveObject();
    if (strstr(o->description, "origGrave") != NULL) {
        GraveInfo *g = NULL;
        for (GraveInfo &candidate : w.notices->mGraveInfo) {
            if (sameCell(candidate.worldPos, at)) {
                g = &candidate;
                break;
            }
        }
        if (g == NULL) {
            askOnce(w, &w.notices->graveRequestPos, "GRAVE", at);
            return "";
        }
        int years = 0;
        // An unknown creation time or no player leaves 0 years, and 0 years leaves out the "died"
        // part. The age is clamped before rounding because lrint's result must fit an int.
        if (!g->creationTimeUnknown) {
            double y = (w.now - g->creationTime) * (player != NULL ? player->ageRate : 0);
            y = y < 0 ? 0 : (y > maxGraveYears ? maxGraveYears : y);
            years = (int)lrint(y);
        }
        // Each hover renews the time below, so the count stays fixed as long as the mouse rests
        // here: a grave first shown as 3 years does not turn to 4 under the mouse. -1 means no
        // count was stored yet.
        if (g->lastMouseOverYears != -1 && w.now - g->lastMouseOverTime < sameGraveSeconds) {
            years = g->lastMouseOverYears;
        } else {
            g->lastMouseOverYears = years;
        }
        g->lastMouseOverTime = w.now;
        std::string died;
        if (years != 0) {
            died = std::string(" - ") + tr("died") + " " + graveYearsText(years) + " " +
                   tr(years == 1 ? "yearAgo" : "yearsAgo");
        }
        const char *relation = g->relationName != NULL ? g->relationName.get() : "";
        text = withoutComment(text) + " " + tr("of") + " " + relation + died;
    } else if (o->isOwned) {
        OwnerInfo *info = NULL;
        for (OwnerInfo &candidate : w.leadership->mOwnerInfo) {
            if (sameCell(candidate.worldPos, at)) {
                info = &candidate;
                break;
            }
        }
        if (info == NULL) {
            askOnce(w, &w.leadership->ownerRequestPos, "OWNER", at);
            return "";
        }
        // Of several owners the nearest one known to the client is named, but the player being an
        // owner ends the search at once. If none can be found the text stays "unknownPerson".
        std::string owner = tr("unknownPerson");
        double best = -1;
        SimpleVector<int> *owners = info->ownerList.get();
        for (int i = 0; owners != NULL && i < owners->size(); i++) {
            int id = owners->getElementDirect(i);
            if (player != NULL && id == player->id) {
                owner = tr("YOU");
                break;
            }
            LiveObject *p = w.people->getGameObject(id);
            if (p == NULL || player == NULL) {
                continue;
            }
            double dx = p->currentPos.x - player->currentPos.x;
            double dy = p->currentPos.y - player->currentPos.y;
            // The squared distance is enough for comparing: an owner 3 and 4 cells off (25) beats
            // one 6 cells off in a line (36). A best of -1 means none was found yet.
            double d = dx * dx + dy * dy;
            if (best < 0 || d < best) {
                best = d;
                owner = p->name != NULL ? p->name.get() : tr("namelessPerson");
            }
        }
        text = withoutComment(text) + " " + tr("ownedBy") + " " + owner;
    }
    // A homeland at the cell without a family name is called abandoned.
    Homeland *home = w.homes != NULL ? w.homes->getHomeland(at.x, at.y) : NULL;
    if (home != NULL) {
        if (home->familyName != NULL) {
            text = std::string(home->familyName.get()) + " " + tr("family") + " " + text;
        } else {
            text = std::string(tr("abandoned")) + " " + text;
        }
    }
    if (o->toolSetIndex != -1) {
        std::string prefix = tr(o->toolLearned ? "toolInfo" : "unlearnedToolInfo");
        int total = w.notices->totalToolSlots;
        // For an unlearned tool the free slots are shown: with 5 in total and 2 used it reads
        // "3/5". A total of 0 or less leaves the count out.
        if (!o->toolLearned && total > 0) {
            text = prefix + std::to_string(total - w.notices->usedToolSlots) + "/" +
                   std::to_string(total) + " " + tr("slotsLeft") + " - " + text;
        } else {
            text = prefix + text;
        }
    }
    return text;
}

// Returns false when there is nothing to tell, which is different from true with an empty text.
bool MouseOverTips::buildText(TipWorld &w, std::string *outText) {
    MouseOverState &m = *w.mouseOver;
    LiveObject *player = w.people->getOurLiveObject();
    double tipYWorld = w.viewCenter.y + tipY;
    bool overMeter = w.lastMouseY < tipYWorld + 13 && w.lastMouseX > w.viewCenter.x + 480 &&
                     w.lastMouseX < w.viewCenter.x + 607;
    // A bad biome clears both ids in the shared mouse-over state, so whatever stands there is not
    // named and the choice below reaches the biome's name. The index found also serves for
    // mBadBiomeNames.
    int badBiome = -1;
    SimpleVector<int> &bad = w.mapState->mBadBiomeIndices;
    for (int i = 0; m.mCurMouseOverBiome != -1 && i < bad.size(); i++) {
        if (bad.getElementDirect(i) == m.mCurMouseOverBiome) {
            badBiome = i;
            m.mCurMouseOverID = 0;
            m.mLastMouseOverID = 0;
            break;
        }
    }
    bool foodTime = overMeter && player != NULL && player->foodDrainTime > 0;
    if (!foodTime && badBiome == -1 && m.mCurMouseOverID == 0 && m.mLastMouseOverID == 0) {
        return false;
    }
    // With nothing under the mouse now, the last thing pointed at goes on being named until its id
    // is cleared too.
    int id = m.mCurMouseOverID != 0 ? m.mCurMouseOverID : m.mLastMouseOverID;
    if (foodTime) {
        *outText = foodTimeText(player, mCurrentDes, mHasCurrent);
    } else if (id == playerSelfID) {
        *outText = player != NULL ? selfText(player) : tr("you");
    } else if (id < 0) {
        *outText = personText(w.people->getGameObject(-id));
    } else if (badBiome != -1) {
        size_t i = (size_t)badBiome;
        const auto &names = w.mapState->mBadBiomeNames;
        *outText = i < names.size() && names[i] != NULL ? names[i].get() : "";
    } else {
        *outText = describeObject(w, id);
    }
    return true;
}

// Both lists lose the same index. At index 0 the unsigned i-- wraps around and the loop's i++
// brings it back to 0, so the entry that moved up is checked as well.
void MouseOverTips::removeErased(const std::string &inText) {
    for (size_t i = 0; i < mOldDesStrings.size(); i++) {
        if (mOldDesStrings[i] == inText) {
            mOldDesStrings.erase(mOldDesStrings.begin() + (long)i);
            mOldDesFades.deleteElement((int)i);
            i--;
        }
    }
}

// An older copy of the same text is dropped first, so it is not drawn twice at one place, and the
// text starts again at full fade.
void MouseOverTips::eraseCurrent() {
    removeErased(mCurrentDes);
    mOldDesStrings.push_back(mCurrentDes);
    mOldDesFades.push_back(1);
}

void MouseOverTips::reset() {
    mHasCurrent = false;
    mCurrentDes.clear();
    mOldDesStrings.clear();
    mOldDesFades.deleteAll();
}

void MouseOverTips::update(TipWorld &w) {
    std::string text;
    if (!buildText(w, &text)) {
        if (mHasCurrent) {
            eraseCurrent();
            mHasCurrent = false;
            mCurrentDes.clear();
        }
        return;
    }
    // Capitals and the cut come before the comparison, so a difference only in case or in the
    // comment does not count as a change.
    text = withoutComment(toUpper(text));
    if (!mHasCurrent) {
        mCurrentDes = text;
        mHasCurrent = true;
        return;
    }
    if (text == mCurrentDes) {
        return;
    }
    // Erased texts fade per change of text, not per frame: from 1 to about 0.8, 0.6 and 0.4, then
    // in steps of 0.1. This runs before eraseCurrent so that the newly erased text keeps its full
    // 1.
    for (int i = 0; i < mOldDesFades.size(); i++) {
        float *f = mOldDesFades.getElement(i);
        *f -= *f > 0.5f ? 0.2f : 0.1f;
        if (*f <= 0) {
            mOldDesFades.deleteElement(i);
            mOldDesStrings.erase(mOldDesStrings.begin() + i);
            i--;
        }
    }
    eraseCurrent();
    mCurrentDes = text;
}

void MouseOverTips::draw(Font *inPencilFont, doublePair inViewCenter) {
    if (!mHasCurrent || inPencilFont == NULL) {
        return;
    }
    setDrawColor(0, 0, 0, 1);
    inPencilFont->drawString(mCurrentDes.c_str(), {inViewCenter.x, inViewCenter.y + tipY},
                             alignCenter);
}

// Does not look at mHasCurrent: erased texts remain visible when there is no current tip.
void MouseOverTips::drawErased(Font *inErasedFont, doublePair inViewCenter) {
    if (inErasedFont == NULL) {
        return;
    }
    for (size_t i = 0; i < mOldDesStrings.size(); i++) {
        setDrawColor(0, 0, 0, 0.75f * mOldDesFades.getElementDirect((int)i));
        inErasedFont->drawString(mOldDesStrings[i].c_str(),
                                 {inViewCenter.x, inViewCenter.y + tipY}, alignCenter);
    }
}
