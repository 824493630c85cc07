/*
 * Checks that a listener list calls its listeners in the order they were added, counts repeated
 * registrations and stays correct when a listener removes itself or another one during the firing.
 * Recorder objects append their tags to one shared string, so the calls made and their order can
 * be compared as text. That string must outlive the recorders, which hold only a pointer to it.
 */
#include "brassLoom/ui/ActionListenerList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Widget : public GUIComponent, public ActionListenerList {
};

// Appends its tag to a shared trace on every call and may then remove a listener from
// the list it was called by.
class Recorder : public ActionListener {
    public:
        Recorder(std::string *inTrace, char inTag)
            : mTrace(inTrace), mTag(inTag), mList(NULL), mToRemove(NULL),
              mLastTarget(NULL) {
        }

        void actionPerformed(GUIComponent *inTarget) override {
            *mTrace += mTag;
            mLastTarget = inTarget;
            // The removal happens once: clearing mToRemove keeps the second firing from trying it
            // again.
            if (mList != NULL && mToRemove != NULL) {
                mList->removeActionListener(mToRemove);
                mToRemove = NULL;
            }
        }

        std::string *mTrace;
        char mTag;
        ActionListenerList *mList;
        ActionListener *mToRemove;
        GUIComponent *mLastTarget;
};

}


TEST(ActionListenerList, AddRemoveAndDuplicates) {
    std::string trace;
    Recorder a(&trace, 'a'), b(&trace, 'b');
    Widget w;

    EXPECT_FALSE(w.removeActionListener(&a));
    w.addActionListener(&a);
    w.addActionListener(&b);
    // A second registration of the same listener earns it a second call, hence "aba".
    w.addActionListener(&a);
    EXPECT_TRUE(w.isListening(&a));

    w.fireActionPerformed(&w);
    EXPECT_EQ(trace, "aba");
    EXPECT_EQ(b.mLastTarget, &w);

    // One removal takes out one registration, so a goes on listening until the second.
    EXPECT_TRUE(w.removeActionListener(&a));
    EXPECT_TRUE(w.isListening(&a));
    EXPECT_TRUE(w.removeActionListener(&a));
    EXPECT_FALSE(w.isListening(&a));
    EXPECT_FALSE(w.removeActionListener(&a));

    trace.clear();
    w.fireActionPerformed(&w);
    EXPECT_EQ(trace, "b");
}


TEST(ActionListenerList, ListenersRemovingThemselvesOrOthersWhileCalled) {
    struct Case { int remover; int removed; const char *first; const char *second; };
    const Case cases[] = {
        // removes itself: nobody after it is skipped
        {0, 0, "abc", "bc"},
        {1, 1, "abc", "ac"},
        {2, 2, "abc", "ab"},
        // removes one already called, or one still to come
        {1, 0, "abc", "bc"},
        {0, 2, "ab", "ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.remover << " removes " << c.removed);
        std::string trace;
        Recorder r[3] = {Recorder(&trace, 'a'), Recorder(&trace, 'b'), Recorder(&trace, 'c')};
        Widget w;
        for (Recorder &x : r) {
            w.addActionListener(&x);
        }
        // In the case {0, 2}, a removes c before its turn, so the first trace is already "ab"; in
        // {1, 0}, a has been called by then and is missing only from the second.
        r[c.remover].mList = &w;
        r[c.remover].mToRemove = &r[c.removed];

        w.fireActionPerformed(&w);
        EXPECT_EQ(trace, c.first);
        trace.clear();
        w.fireActionPerformed(&w);
        EXPECT_EQ(trace, c.second);
    }
}
