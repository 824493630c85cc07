// "PU" lines: the parser on the input, then the whole message twice on fresh units (the first
// time it creates people, the second updates them).
#include "fuzz/fuzzSupport.h"
#include "fuzz/liveWorldFuzzUnits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    fuzzSupport::InputText input(inData, inSize, 1 << 16);
    if (input.text() == NULL) {
        return 0;
    }
    PersonUpdateLine line;
    parsePersonLine(input.text(), &line);
    FuzzWorld world;
    world.addPeople();
    std::string message = std::string("PU\n") + input.text();
    for (int round = 0; round < 2; round++) {
        handlePlayerUpdate(world.context, message.c_str());
        world.check();
    }
    return 0;
}
