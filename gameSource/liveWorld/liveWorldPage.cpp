/*
 * Creates the concrete page behind the LiveWorldPage interface, with plain new.
 */
#include "gameSource/liveWorld/liveWorldPage.h"

#include "gameSource/liveWorld/LivingLifePage.h"

LiveWorldPage *makeLiveWorldPage() {
    return new LivingLifePage();
}
