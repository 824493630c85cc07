#ifndef BRASSLOOM_UI_GUICOMPONENT_H
#define BRASSLOOM_UI_GUICOMPONENT_H

// The common base of every widget. It holds nothing and does nothing: it only lets any
// widget be passed as the source of an action (see ActionListener).
class GUIComponent {
};

#endif
