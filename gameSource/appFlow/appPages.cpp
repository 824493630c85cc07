/*
 * Gives every caller the same page table, all NULL at first.
 */
#include "gameSource/appFlow/appPages.h"

AppPages *getAppPages() {
    static AppPages pages = AppPages();
    return &pages;
}
