// "PM" lines: the parser on the input, then the whole message twice on known people (the second
// time every person walks already).
#include "fuzz/fuzzSupport.h"
#include "fuzz/liveWorldFuzzUnits.h"
#include "gameSource/liveWorld/messages/playerMove.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    fuzzSupport::InputText input(inData, inSize, 1 << 16);
    if (input.text() == NULL) {
        return 0;
    }
    PlayerMoveLine line;
    parsePlayerMoveLine(input.text(), &line);
    FuzzWorld world;
    world.addPeople();
    std::string message = std::string("PM\n") + input.text();
    for (int round = 0; round < 2; round++) {
        handlePlayerMove(world.context, message.c_str());
        world.check();
    }
    return 0;
}
