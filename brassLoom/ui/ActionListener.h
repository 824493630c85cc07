#ifndef BRASSLOOM_UI_ACTIONLISTENER_H
#define BRASSLOOM_UI_ACTIONLISTENER_H

#include "brassLoom/ui/GUIComponent.h"

// Receives notice that a widget changed.
class ActionListener {
    public:
        ActionListener() {
        }

        virtual ~ActionListener() {
        }

        // Called when inTarget, the widget that changed, reports an action.
        virtual void actionPerformed(GUIComponent *inTarget) = 0;
};

#endif
