#ifndef TANDREL_TESTS_GAMESOURCE_LIVEWORLD_EMPTYBANKS_H
#define TANDREL_TESTS_GAMESOURCE_LIVEWORLD_EMPTYBANKS_H

// Content banks started over folders with nothing in them, so that the records a test files by
// hand are the whole content. Header only.

#include "gameSource/content/categoryBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/transitionBank.h"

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

#endif
