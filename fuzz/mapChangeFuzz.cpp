// "MX" lines: the parser on the input, then the message on a map of empty ground with people
// standing and walking on it.
#include "brassLoom/util/stringUtils.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/liveWorldFuzzUnits.h"
#include "gameSource/liveWorld/messages/mapMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    fuzzSupport::InputText input(inData, inSize, 1 << 16);
    if (input.text() == NULL) {
        return 0;
    }
    MapChangeLine line;
    parseMapChangeLine(input.text(), &line);
    FuzzWorld world;
    for (int i = 0; i < world.map.numCells(); i++) {
        world.map.mMap[i] = 0;
        world.map.mMapFloors[i] = 0;
    }
    world.addPeople();
    world.people.getGameObject(2)->pendingReceivedMessages.emplace_back(
        stringDuplicate("PM\n2 0 0\n#"));
    std::string message = std::string("MX\n") + input.text();
    for (int round = 0; round < 2; round++) {
        handleMapChange(world.context, message.c_str());
        world.sliding.stepExtraObjectMoves(1, &world.map);
        world.check();
    }
    return 0;
}
