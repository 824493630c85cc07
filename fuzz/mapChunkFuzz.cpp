// Map chunks: the input's first four bytes choose the chunk's size (1 to 32 a side) and corner
// (-128 to 127), the rest is the inflated text; it goes compressed through the link to the
// handler, and each of its words through the token parser.
#include <string>

#include "brassLoom/formats/zipCompress.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/liveWorldFuzzUnits.h"
#include "gameSource/liveWorld/messages/mapMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (inSize < 5 || inSize > (1 << 16)) {
        return 0;
    }
    int sizeX = 1 + inData[0] % 32;
    int sizeY = 1 + inData[1] % 32;
    int x = (int8_t)inData[2];
    int y = (int8_t)inData[3];
    std::string raw((const char *)inData + 4, inSize - 4);
    size_t at = 0;
    while (at < raw.size()) {
        size_t end = raw.find_first_of(" \n", at);
        std::string word = raw.substr(at, end == std::string::npos ? std::string::npos : end - at);
        MapCellToken token;
        parseMapCellToken(word.c_str(), &token);
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    int packedLength = 0;
    unsigned char *packed =
        zipCompress((const unsigned char *)raw.data(), (int)raw.size(), &packedLength);
    if (packed == NULL) {
        return 0;
    }
    FuzzWorld world;
    std::string header = "MC\n" + std::to_string(sizeX) + " " + std::to_string(sizeY) + " " +
                         std::to_string(x) + " " + std::to_string(y) + "\n" +
                         std::to_string(raw.size()) + " " + std::to_string(packedLength) + "\n#";
    world.pipe.toClient(header + std::string((const char *)packed, (size_t)packedLength));
    delete [] packed;
    if (!world.link.readServerSocketFull()) {
        return 0;
    }
    int length;
    char *m = world.link.getNextServerMessage(&length);
    if (m != NULL && getMessageType(m) == MAP_CHUNK) {
        handleMapChunk(world.context, m);
    }
    world.check();
    return 0;
}
