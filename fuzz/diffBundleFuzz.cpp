// The difference bundle reader. The first byte chooses what the rest is: 'B' a whole bundle as
// downloaded; anything else the inflated data, wrapped here into a bundle so that the reading
// of the lists is reached. A plan that reads holds only acceptable names and contents inside
// its data.
#include <stdlib.h>

#include <string>

#include "brassLoom/formats/zipCompress.h"
#include "brassLoom/game/diffBundle/client/bundleFormat.h"
#include "brassLoom/game/diffBundle/client/bundleNames.h"
#include "fuzz/fuzzSupport.h"

namespace {

void checkNames(SimpleVector<char *> *inNames) {
    for (int i = 0; i < inNames->size(); i++) {
        const char *name = inNames->getElementDirect(i);
        if (!isBundleNameAcceptable(name, (int)strlen(name), NULL)) {
            abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (inSize < 1 || inSize > (1 << 20)) {
        return 0;
    }
    std::string body;
    if (inData[0] == 'B') {
        body.assign((const char *)inData + 1, inSize - 1);
    }
    else {
        int compressedLength = 0;
        unsigned char *compressed = zipCompress(inData + 1, (int)inSize - 1, &compressedLength);
        if (compressed == NULL) {
            return 0;
        }
        body = std::to_string(inSize - 1) + " " + std::to_string(compressedLength) + " ";
        body.append((const char *)compressed, (size_t)compressedLength);
        delete [] compressed;
    }
    // A buffer of exactly the body, so that any read past it is caught.
    unsigned char *exact = new unsigned char[body.size() + 1];
    memcpy(exact, body.data(), body.size());
    unsigned char *raw;
    int rawLength;
    BundlePlan *plan = parseDiffBundle(exact, (int)body.size(), &raw, &rawLength);
    delete [] exact;
    delete [] raw;
    if (plan == NULL) {
        return 0;
    }
    checkNames(&(plan->removedFiles));
    checkNames(&(plan->removedDirectories));
    checkNames(&(plan->newDirectories));
    for (int i = 0; i < plan->files.size(); i++) {
        BundleFile *f = plan->files.getElement(i);
        if (!isBundleNameAcceptable(f->name, (int)strlen(f->name), NULL) ||
            f->contentOffset < 0 || f->contentLength < 0 ||
            f->contentLength > plan->rawLength - f->contentOffset) {
            abort();
        }
    }
    freeBundlePlan(plan);
    return 0;
}
