#ifndef TANDREL_GAMESOURCE_TOOLKIT_RADIOBUTTONSET_H
#define TANDREL_GAMESOURCE_TOOLKIT_RADIOBUTTONSET_H

#include "brassLoom/ui/ActionListener.h"
#include "brassLoom/ui/ActionListenerList.h"
#include "gameSource/toolkit/checkboxButton.h"
#include "gameSource/toolkit/pageComponent.h"

class Font;

// A column of check boxes with text labels of which exactly one is ticked. A click on another
// item ticks it alone and fires the set's listeners once (with the set as the source); a click
// on the ticked item keeps it ticked and fires nothing. A set without items is inactive and
// draws nothing. Main thread only; needs a GL context.
class RadioButtonSet : public PageComponent, public ActionListenerList, public ActionListener {
    public:
        // Copies the names; item i's box sits at (0, -10 x inDrawScale x i), its label
        // 6 x inDrawScale beside it, right of the box when inRightLabels, else left of it.
        // Item 0 starts selected.
        RadioButtonSet(Font *inDisplayFont, double inX, double inY, int inNumItems,
                       const char **inItemNames, char inRightLabels, double inDrawScale);
        virtual ~RadioButtonSet();

        int getSelectedItem();

        // Ticks exactly the item's box, without firing; an index outside the items changes
        // nothing.
        void setSelectedItem(int inIndex);

        // Enables or disables every box; active is the first box's state (false with none).
        virtual void setActive(char inActive);
        virtual char isActive() override;

        virtual void draw() override;
        virtual void actionPerformed(GUIComponent *inTarget) override;

    protected:
        Font *mDisplayFont;
        int mNumItems;
        char **mItemNames;
        CheckboxButton **mCheckboxes;
        char mRightLabels;
        double mCheckboxSep;
        int mSelectedItem;
};

#endif
