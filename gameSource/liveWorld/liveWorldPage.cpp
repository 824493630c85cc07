#include "gameSource/liveWorld/liveWorldPage.h"

#include "gameSource/liveWorld/LivingLifePage.h"

namespace {

LiveWorldPage *makeLivingLifePage() {
    return new LivingLifePage();
}

LiveWorldPageMaker sMaker = makeLivingLifePage;

}  // namespace

void setLiveWorldPageMaker(LiveWorldPageMaker inMaker) {
    sMaker = inMaker == NULL ? makeLivingLifePage : inMaker;
}

LiveWorldPage *makeLiveWorldPage() {
    return sMaker();
}
