/*
 * Builds a column of labelled check boxes and reduces their separate toggles to a single choice.
 * The constructor registers the set as listener of its boxes, so a click arrives in
 * actionPerformed, which unticks the other boxes, stores the new index and then tells the set's
 * own listeners. The boxes' ticks and mSelectedItem record the same choice, so whatever changes
 * one has to change the other. The labels are not components: draw places them from the boxes'
 * positions.
 */
#include "gameSource/toolkit/radioButtonSet.h"

#include "brassLoom/game/Font.h"
#include "brassLoom/util/stringUtils.h"

namespace {

const double baseCheckboxSep = 6;
const double baseItemSpacing = 10;
const double labelDrop = 2;

}  // namespace

RadioButtonSet::RadioButtonSet(Font *inDisplayFont, double inX, double inY, int inNumItems,
                               const char **inItemNames, char inRightLabels,
                               double inDrawScale)
    : PageComponent(inX, inY), mDisplayFont(inDisplayFont),
      mNumItems(inNumItems > 0 ? inNumItems : 0), mItemNames(NULL), mCheckboxes(NULL),
      mRightLabels(inRightLabels), mCheckboxSep(baseCheckboxSep * inDrawScale),
      mSelectedItem(0) {
    mItemNames = new char *[mNumItems];
    mCheckboxes = new CheckboxButton *[mNumItems];
    for (int i = 0; i < mNumItems; i++) {
        const char *name = inItemNames == NULL ? NULL : inItemNames[i];
        // A NULL array or a NULL entry becomes an empty label, so that draw and the destructor
        // find a string for each item.
        mItemNames[i] = stringDuplicate(name == NULL ? "" : name);
        // Rows run downward from the set's origin: at inDrawScale 2, item 3 sits at y = -60.
        mCheckboxes[i] = new CheckboxButton(0, -baseItemSpacing * inDrawScale * i, inDrawScale);
        addComponent(mCheckboxes[i]);
        mCheckboxes[i]->addActionListener(this);
    }
    if (mNumItems > 0) {
        mCheckboxes[0]->setToggled(true);
    }
}

RadioButtonSet::~RadioButtonSet() {
    for (int i = 0; i < mNumItems; i++) {
        delete [] mItemNames[i];
        delete mCheckboxes[i];
    }
    delete [] mItemNames;
    delete [] mCheckboxes;
}

int RadioButtonSet::getSelectedItem() {
    return mSelectedItem;
}

void RadioButtonSet::setSelectedItem(int inIndex) {
    if (inIndex < 0 || inIndex >= mNumItems) {
        return;
    }
    mSelectedItem = inIndex;
    for (int i = 0; i < mNumItems; i++) {
        mCheckboxes[i]->setToggled(i == inIndex);
    }
}

void RadioButtonSet::setActive(char inActive) {
    for (int i = 0; i < mNumItems; i++) {
        mCheckboxes[i]->setActive(inActive);
    }
}

char RadioButtonSet::isActive() {
    return mNumItems > 0 && mCheckboxes[0]->isActive();
}

void RadioButtonSet::draw() {
    if (mDisplayFont == NULL) {
        return;
    }
    setDrawColor(1, 1, 1, 1);
    for (int i = 0; i < mNumItems; i++) {
        doublePair pos = mCheckboxes[i]->getPosition();
        // The drop stays 2 units at any draw scale, whereas mCheckboxSep already has the scale in
        // it.
        pos.y -= labelDrop;
        if (mRightLabels) {
            pos.x += mCheckboxSep;
            mDisplayFont->drawString(mItemNames[i], pos, alignLeft);
        } else {
            pos.x -= mCheckboxSep;
            mDisplayFont->drawString(mItemNames[i], pos, alignRight);
        }
    }
}

void RadioButtonSet::actionPerformed(GUIComponent *inTarget) {
    int target = -1;
    for (int i = 0; i < mNumItems; i++) {
        if (inTarget == mCheckboxes[i]) {
            target = i;
        }
    }
    if (target == -1) {
        return;
    }
    for (int i = 0; i < mNumItems; i++) {
        if (i != target) {
            mCheckboxes[i]->setToggled(false);
        }
    }
    // Ticking the box again keeps a repeated click from leaving the set without a ticked item.
    if (target == mSelectedItem) {
        mCheckboxes[target]->setToggled(true);
        return;
    }
    mSelectedItem = target;
    // After every box has its new state, so that the listeners see one ticked box.
    fireActionPerformed(this);
}
