/*
 * Picks person objects and death markers from the object bank's lists, at random or by stepping
 * through them in order. The random picks share one generator, so each draw shifts the ones after
 * it, and reseeding affects them all. Family picks gather the mother's neighbours in her race
 * list, even out girls and boys by repeating entries, then draw one. An empty list gives -1.
 */
#include "gameSource/content/objectPickers.h"

#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectBankAccess.h"

namespace {

JenkinsRandomSource randSource;

const int maxRace = 100;

int randomEntry(SimpleVector<int> *inList) {
    // The bounds of the draw include both ends, so an empty list must leave here before the upper
    // one becomes -1.
    if (inList == NULL || inList->size() == 0) {
        return -1;
    }
    return inList->getElementDirect(randSource.getRandomBoundedInt(0, inList->size() - 1));
}

bool isMalePerson(int inID) {
    ObjectRecord *r = getObject(inID, true);
    return r != NULL && r->male;
}

SimpleVector<int> *raceListOf(int inRace) {
    // Races above 100 share the list of race 100, so race 250 reads the same list as race 100.
    if (inRace > maxRace) {
        inRace = maxRace;
    }
    return getRacePersonObjectIDList(inRace);
}

// Balances the family so it holds as many girls as boys where it can: the smaller side
// appears once more per member until the counts meet.
void balanceFamily(SimpleVector<int> *inFamily, int *inOutGirls, int *inOutBoys) {
    // The count is taken before entries are appended, so copies are not copied again: 1 girl and 4
    // boys end as 2 and 4.
    int numCollected = inFamily->size();
    for (int pass = 0; pass < 2; pass++) {
        bool wantBoys = (pass == 1);
        int *fewer = wantBoys ? inOutBoys : inOutGirls;
        int *more = wantBoys ? inOutGirls : inOutBoys;
        if (*fewer >= *more || *fewer == 0) {
            continue;
        }
        for (int i = 0; i < numCollected && *fewer < *more; i++) {
            int id = inFamily->getElementDirect(i);
            if (isMalePerson(id) == wantBoys) {
                inFamily->push_back(id);
                (*fewer)++;
            }
        }
    }
}

bool containsInt(SimpleVector<int> *inList, int inValue) {
    return inList->getElementIndex(inValue) != -1;
}

}  // namespace


void setObjectRandomSeed(unsigned int inSeed) {
    randSource.reseed(inSeed);
}

int getRandomPersonObject() {
    return randomEntry(getPersonObjectIDList());
}

int getRandomFemalePersonObject() {
    return randomEntry(getFemalePersonObjectIDList());
}

int *getRaces(int *outNumRaces) {
    SimpleVector<int> races;
    for (int race = 0; race <= maxRace; race++) {
        if (getRaceSize(race) > 0) {
            races.push_back(race);
        }
    }
    *outNumRaces = races.size();
    return races.getElementArray();
}

int getRandomPersonObjectOfRace(int inRace) {
    if (inRace < 0) {
        return -1;
    }
    return randomEntry(raceListOf(inRace));
}

// With one person in the race that person is returned, even if it is the mother; with two, the
// other one. A mother outside the race's list gives a pick from the whole race.
int getRandomFamilyMember(int inRace, int inMotherID, int inFamilySpan, char inForceGirl) {
    if (inRace < 0) {
        return -1;
    }
    SimpleVector<int> *list = raceListOf(inRace);
    if (list == NULL || list->size() == 0) {
        return -1;
    }
    int n = list->size();
    if (n == 1) {
        return list->getElementDirect(0);
    }
    int motherIndex = list->getElementIndex(inMotherID);
    if (motherIndex == -1) {
        return randomEntry(list);
    }
    if (n == 2) {
        return list->getElementDirect(1 - motherIndex);
    }

    SimpleVector<int> family;
    int girls = 0, boys = 0;
    int span = inFamilySpan < 1 ? 1 : inFamilySpan;
    for (int o = 1; o <= span; o++) {
        for (int side = -1; side <= 1; side += 2) {
            // The list is treated as a ring. C++ remainders can be negative, hence the added n:
            // with n 5, mother at 0 and one step back, -1 becomes 4.
            int index = ((motherIndex + side * (o % n)) % n + n) % n;
            int id = list->getElementDirect(index);
            // A wide span wraps round to the mother or to members already taken, which would
            // otherwise skew the counts.
            if (id == inMotherID || containsInt(&family, id)) {
                continue;
            }
            family.push_back(id);
            if (isMalePerson(id)) {
                boys++;
            }
            else {
                girls++;
            }
        }
    }
    balanceFamily(&family, &girls, &boys);
    // Boys are removed only if a girl remains, so a family of boys still yields a boy. Walking
    // backwards keeps the indices still to be visited valid.
    if (inForceGirl && girls > 0) {
        for (int i = family.size() - 1; i >= 0; i--) {
            if (isMalePerson(family.getElementDirect(i))) {
                family.deleteElement(i);
            }
        }
    }
    return randomEntry(&family);
}

int getNextPersonObject(int inCurrentID) {
    SimpleVector<int> *list = getPersonObjectIDList();
    if (list->size() == 0) {
        return -1;
    }
    int i = list->getElementIndex(inCurrentID);
    // An id not in the list starts at the first person, as does stepping past the last.
    if (i == -1 || i == list->size() - 1) {
        return list->getElementDirect(0);
    }
    return list->getElementDirect(i + 1);
}

int getPrevPersonObject(int inCurrentID) {
    SimpleVector<int> *list = getPersonObjectIDList();
    if (list->size() == 0) {
        return -1;
    }
    int i = list->getElementIndex(inCurrentID);
    // Covers both the first person and an id not found (-1); each wraps to the last.
    if (i <= 0) {
        return list->getElementDirect(list->size() - 1);
    }
    return list->getElementDirect(i - 1);
}

int getRandomDeathMarker() {
    return randomEntry(getDeathMarkerObjectIDList());
}
