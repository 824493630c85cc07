#include "brassLoom/ui/ActionListenerList.h"


ActionListenerList::ActionListenerList() {
}


ActionListenerList::~ActionListenerList() {
}


void ActionListenerList::addActionListener(ActionListener *inListener) {
    mListenerVector.push_back(inListener);
}


char ActionListenerList::removeActionListener(ActionListener *inListener) {
    return mListenerVector.deleteElementEqualTo(inListener);
}


char ActionListenerList::isListening(ActionListener *inListener) {
    return mListenerVector.getElementIndex(inListener) != -1;
}


void ActionListenerList::fireActionPerformed(GUIComponent *inTarget) {
    int i = 0;
    // The size is read again on every step: a listener may remove itself, or others,
    // while it is called.
    while (i < mListenerVector.size()) {
        ActionListener *listener = mListenerVector.getElementDirect(i);
        listener->actionPerformed(inTarget);

        // When the entry is no longer the one just called, the list shifted down under
        // us and index i already holds the next listener.
        if (mListenerVector.getElementDirect(i) == listener) {
            i++;
        }
    }
}
