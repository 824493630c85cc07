/*
 * Turns speech, place speech and emotion messages into state on the people and in the
 * locationSpeech list. Each handler goes through the body line by line and skips a line that it
 * cannot read or whose person is unknown, without dropping the rest. Speech by the player's own
 * person goes on to handleOwnMapNote, which cuts the map tags off, sets a home marker and adds
 * distance and age through getMapNoteText. Fade times are absolute, counted from the inNow passed
 * in.
 */
#include "gameSource/liveWorld/messages/speechMessages.h"

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/emotion.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/liveWorld/link/wireScanner.h"
#include "gameSource/liveWorld/messages/messageBody.h"
#include "gameSource/liveWorld/messages/numberWords.h"

namespace {

const char *tr(const char *inKey) {
    return TranslationManager::translate(inKey);
}

// The number must already be clamped, as a negative or too large double has no defined conversion
// to unsigned int. The returned words are freed here after being copied.
std::string spoken(double inNumber) {
    std::unique_ptr<char[]> words(getSpokenNumber((unsigned int)inNumber, 2));
    return words.get();
}

// Server numbers become words only within 0 to 10^9 (NaN reads as 0).
double clampForWords(double inValue) {
    // Written as a negation so that NaN, which fails every comparison, also lands here.
    if (!(inValue >= 0)) {
        return 0;
    }
    return inValue > 1e9 ? 1e9 : inValue;
}

// A tag that may stand in front of the map tag. Without hasID no person number is read, and key
// names the kind for the home marker.
struct SpeechTag {
    const char *text;
    bool hasID;
    const char *key;
};

// Tags are tried in this order and the first one found wins, wherever it stands in the text.
const SpeechTag speechTags[] = {{" *baby", true, "baby"},       {" *leader", true, "lead"},
                                {" *follower", true, "supp"},   {" *expert", true, "expt"},
                                {" *owner", true, "owner"},     {" *visitor", true, "visitor"},
                                {" *prop", false, "property"}};

// Three seconds plus one for each full five bytes: 12 bytes give 3 + 2 = 5 seconds, 4 bytes give
// 3.
double speechEnd(double inNow, const char *inSpeech) {
    return inNow + 3 + (double)(strlen(inSpeech) / 5);
}

doublePair cellOf(LiveObject *inPerson) {
    return {(double)(int)inPerson->currentPos.x, (double)(int)inPerson->currentPos.y};
}

}  // namespace

// Returns a new string that the caller must free. A target nearer than 5, or a distance of NaN,
// adds nothing, not even the map's age.
char *getMapNoteText(const char *inSpeech, bool inClosestFollower, double inDistance,
                     double inMapYears) {
    if (!(inDistance >= 5)) {
        return stringDuplicate(inSpeech);
    }
    std::string text = std::string(inSpeech) + " - ";
    if (inClosestFollower) {
        text += std::string(tr("closestFollower")) + " ";
    }
    text += spoken(floor(clampForWords(inDistance))) + " " + tr("metersAway");

    double years = floor(clampForWords(inMapYears));
    if (years >= 1) {
        const char *key = "yearsAgo";
        if (years == 1) {
            key = "yearAgo";
        } else if (years >= 2000) {
            // Each unit starts at twice its size, so its count is at least 2 and the plural key
            // fits. 250 years become floor(250 / 100) = 2 centuries, while 150 stay below 200 and
            // become 15 decades.
            key = "millenniaAgo";
            years = floor(years / 1000);
        } else if (years >= 200) {
            key = "centuriesAgo";
            years = floor(years / 100);
        } else if (years >= 20) {
            key = "decadesAgo";
            years = floor(years / 10);
        }
        text += std::string(" - ") + tr("made") + " " + spoken(years) + " " + tr(key);
    }
    return stringDuplicate(text.c_str());
}

void SpeechMessages::handleOwnMapNote(LiveObject *ioOurs, GameObjects *ioPeople,
                                      const ReceiveOffset &inOffset, HomeMarkers *ioMarkers) {
    // Points into the person's own speech, which is cut in place below. It is valid only until
    // currentSpeech is reset at the end.
    char *speech = ioOurs->currentSpeech.get();
    char *mapTag = strstr(speech, " *map");
    if (mapTag == NULL) {
        return;
    }
    WireScanner scan(mapTag);
    int x = 0, y = 0, ageSeconds = 0;
    // The age is optional; a cell needs both numbers.
    (void)(scan.literal(" *map") && scan.readInt(&x, INT_MIN, INT_MAX) &&
           scan.readInt(&y, INT_MIN, INT_MAX) && scan.readInt(&ageSeconds, INT_MIN, INT_MAX));
    bool haveCell = scan.count() >= 2;
    // ageRate turns seconds into years: at 1/60, 150 seconds are 2.5 and count as 2. An age left
    // out stays 0, and no age is then shown.
    double mapYears = floor(ioOurs->ageRate * ageSeconds);
    *mapTag = '\0';

    // The map tag is already cut off, so only tags before it are found. "A *baby 123 *map 4 5 60"
    // yields tag baby, person 123 and the remaining speech "A". personID stays -1 without a tag
    // and is 0 for a tag that carries no id.
    const SpeechTag *tag = NULL;
    int personID = -1;
    for (const SpeechTag &t : speechTags) {
        char *found = strstr(speech, t.text);
        if (found == NULL) {
            continue;
        }
        tag = &t;
        personID = 0;
        if (t.hasID) {
            WireScanner idScan(found + strlen(t.text));
            idScan.readInt(&personID, INT_MIN, INT_MAX);
        }
        *found = '\0';
        break;
    }
    LiveObject *person = personID > 0 ? ioPeople->getGameObject(personID) : NULL;

    // The tags are cut by now, so even a note without a usable cell is shown without them.
    if (!haveCell) {
        return;
    }
    if (!inOffset(&x, &y)) {
        printf("PS map note refused: cell too far off\n");
        return;
    }
    if (ioMarkers != NULL) {
        ioMarkers->addTempHomeLocation(x, y, tag != NULL, personID, person,
                                       tag != NULL ? tag->key : NULL);
    }
    // A baby not yet among the people is remembered by id instead of being marked at once.
    if (tag != NULL && strcmp(tag->key, "baby") == 0 && personID > 0) {
        if (person != NULL) {
            person->isGeneticFamily = true;
        } else {
            ioPeople->ourUnmarkedOffspring.push_back(personID);
        }
    }
    // Measured after inOffset, so that both points are in client cells.
    doublePair target = {(double)x, (double)y};
    double distance = length(sub(target, ioOurs->currentPos));
    bool follower = tag != NULL && strcmp(tag->key, "supp") == 0;
    // The new text is built from the old speech before reset frees it.
    ioOurs->currentSpeech.reset(
        getMapNoteText(ioOurs->currentSpeech.get(), follower, distance, mapYears));
}

void SpeechMessages::handleSpeech(const char *inMessage, GameObjects *ioPeople, double inNow,
                                  const ReceiveOffset &inOffset, HomeMarkers *ioMarkers,
                                  LiveWorldSound *inSounds) {
    for (const std::string &line : getBodyLines(inMessage)) {
        WireScanner scan(line.c_str());
        int id = -1, curse = 0;
        bool readOK = scan.readInt(&id, INT_MIN, INT_MAX);
        // The curse value is optional and stands after a slash, as in "12/1 HELLO"; without it
        // curse stays 0.
        if (readOK && line.find('/') != std::string::npos) {
            (void)(scan.literal("/") && scan.readInt(&curse, INT_MIN, INT_MAX));
        }
        LiveObject *p = readOK ? ioPeople->getGameObject(id) : NULL;
        if (p == NULL) {
            continue;
        }
        const char *text = textAfterFirstSpace(line);
        if (text == NULL) {
            continue;
        }
        // The marker flags the speaker as family and must not replace words that are still
        // showing.
        bool family = strcmp(text, "+FAMILY+") == 0;
        if (family) {
            p->isGeneticFamily = true;
            if (p->currentSpeech != NULL) {
                continue;
            }
        }
        p->currentSpeech.reset(copyServerText(text));
        p->speechFade = 1;
        p->speechIsSuccessfulCurse = curse != 0;

        // A speaker with a curse name gets it put in front, but not again until more than
        // maxCurseTagDisplayGap has passed. Curses and family markers are left as they are.
        if (curse == 0 && !family && p->curseName != NULL &&
            inNow - p->lastCurseTagDisplayTime > maxCurseTagDisplayGap) {
            p->currentSpeech.reset(
                autoSprintf("X %s X - %s", p->curseName.get(), p->currentSpeech.get()));
            p->speechIsCurseTag = true;
            p->lastCurseTagDisplayTime = inNow;
        } else {
            p->speechIsCurseTag = false;
        }
        p->speechIsOverheadLabel = false;
        // Taken after the curse name is added, so the longer text also stays longer.
        p->speechFadeETATime = speechEnd(inNow, p->currentSpeech.get());

        // A baby under 1 that nobody holds is given age 0 for a while from the moment it speaks.
        if (p->age < 1 && p->heldByAdultID == -1) {
            p->tempAgeOverrideSet = true;
            p->tempAgeOverride = 0;
            p->tempAgeOverrideSetTime = inNow;
        }
        if (curse != 0 && inSounds != NULL) {
            inSounds->playCurseChime(cellOf(p), 0.5);
        }
        // Comes last, as it cuts and replaces the speech that the steps above have completed.
        if (p->id == ioPeople->ourID) {
            handleOwnMapNote(p, ioPeople, inOffset, ioMarkers);
        }
    }
}

void SpeechMessages::handleLocationSpeech(const char *inMessage, double inNow,
                                          const ReceiveOffset &inOffset) {
    for (const std::string &line : getBodyLines(inMessage)) {
        WireScanner scan(line.c_str());
        int x, y;
        // The text starts after the second space and may hold spaces itself. In "10 -4 Hello
        // there" it is "Hello there"; a line with nothing after that space is skipped.
        size_t first = line.find(' ');
        size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        if (!scan.readInt(&x, INT_MIN, INT_MAX) || !scan.readInt(&y, INT_MIN, INT_MAX) ||
            second == std::string::npos || second + 1 >= line.size()) {
            continue;
        }
        if (!inOffset(&x, &y)) {
            printf("LS line refused: cell too far off\n");
            continue;
        }
        std::unique_ptr<char[]> text(copyServerText(line.c_str() + second + 1));
        // World units, 128 to a cell: cell (10, -4) becomes (1280, -512).
        doublePair pos = {x * 128.0, y * 128.0};
        // New speech replaces older speech at the same place. Going backwards keeps the indexes
        // still to be visited valid after an erase.
        for (size_t i = locationSpeech.size(); i-- > 0;) {
            if (equal(locationSpeech[i].pos, pos)) {
                locationSpeech.erase(locationSpeech.begin() + (long)i);
            }
        }
        // New entries are added at the end, so the front one is the oldest and makes room.
        if ((int)locationSpeech.size() >= maxLocationSpeech) {
            locationSpeech.erase(locationSpeech.begin());
        }
        LocationSpeech s;
        s.pos = pos;
        // The length must be read before the text is moved into the entry on the next line.
        s.fadeETATime = speechEnd(inNow, text.get());
        s.speech = std::move(text);
        s.fade = 1;
        locationSpeech.push_back(std::move(s));
    }
}

namespace {

// Plays only the first of the emotion's objects that has a creation sound, then stops. People out
// of range make none.
void soundEmotion(Emotion *inEmot, LiveObject *inPerson, bool inIsOurs,
                  LiveWorldSound *inSounds) {
    if (inSounds == NULL || inPerson->outOfRange) {
        return;
    }
    for (int i = 0; i < getEmotionNumObjectSlots(); i++) {
        ObjectRecord *o = getObject(getEmotionObjectByIndex(inEmot, i), true);
        if (o == NULL || o->creationSound.numSubSounds == 0) {
            continue;
        }
        doublePair cell = cellOf(inPerson);
        inSounds->playSoundAtCell(o->creationSound, cell);
        if (!inIsOurs && strstr(o->description, "offScreenSound") != NULL) {
            inSounds->addOffScreenSound(mult(cell, 128), o->description, 4);
        }
        return;
    }
}

}  // namespace

void SpeechMessages::handleEmotion(const char *inMessage, GameObjects *ioPeople, double inNow,
                                   double inEmotDuration, LiveWorldSound *inSounds) {
    for (const std::string &line : getBodyLines(inMessage)) {
        WireScanner scan(line.c_str());
        int id, index, ttl = 0;
        if (!scan.readInt(&id, INT_MIN, INT_MAX) || !scan.readInt(&index, INT_MIN, INT_MAX)) {
            continue;
        }
        bool ttlGiven = scan.readInt(&ttl, INT_MIN, INT_MAX);
        LiveObject *p = ioPeople->getGameObject(id);
        if (p == NULL) {
            continue;
        }
        Emotion *emot = getEmotion(index);
        bool sounds = false;
        // A time of 0 or more, or none given, sets the passing emotion; anything below 1 lasts
        // inEmotDuration. A null emotion clears the current one silently, and repeating the same
        // one only extends its time.
        if (ttl >= 0) {
            Emotion *old = p->currentEmot;
            p->currentEmot = emot;
            p->emotClearETATime = inNow + (!ttlGiven || ttl < 1 ? inEmotDuration : ttl);
            sounds = emot != old && emot != NULL;
        } else if (emot != NULL) {
            // A negative time makes the emotion permanent, stored once however often it is sent.
            // It is heard each time except with -2, which adds it silently.
            if (p->permanentEmots.getElementIndex(emot) == -1) {
                p->permanentEmots.push_back(emot);
            }
            sounds = ttl != -2;
        }
        if (sounds) {
            soundEmotion(emot, p, p->id == ioPeople->ourID, inSounds);
        }
    }
}
