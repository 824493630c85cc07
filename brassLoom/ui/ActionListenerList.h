#ifndef BRASSLOOM_UI_ACTIONLISTENERLIST_H
#define BRASSLOOM_UI_ACTIONLISTENERLIST_H

#include "brassLoom/ui/ActionListener.h"
#include "brassLoom/ui/GUIComponent.h"
#include "brassLoom/util/SimpleVector.h"

// A list of listeners that a widget reports its changes to. The listeners are not owned:
// the destructor frees the list only.
class ActionListenerList {
    public:
        ActionListenerList();
        virtual ~ActionListenerList();

        // Appends a listener; the same listener may be added more than once.
        void addActionListener(ActionListener *inListener);

        // Removes the first entry equal to inListener. Returns true when one was found.
        char removeActionListener(ActionListener *inListener);

        // True when inListener is in the list.
        char isListening(ActionListener *inListener);

        // Calls actionPerformed(inTarget) on every listener in list order. A listener may
        // remove itself (or others) while it is called; the list is re-read on each step.
        void fireActionPerformed(GUIComponent *inTarget);

    protected:
        SimpleVector<ActionListener *> mListenerVector;
};

#endif
