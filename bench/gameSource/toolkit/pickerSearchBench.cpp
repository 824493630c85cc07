// One search of several words in the object picker, as it runs on every keystroke, over the
// synthetic set of 20,000 objects: the first word's matches filtered by the others and by an
// excluded word, paged; against the single searchObjects call of the first word that it makes
// (target: at most 2 x).

#include <SDL.h>
#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/gameSource/content/syntheticBanks.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/quietRun.h"
#include "brassLoom/game/Font.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectSearch.h"
#include "gameSource/toolkit/objectPickable.h"
#include "gameSource/toolkit/picker.h"

namespace {

const char *searchText = "berry bush -pie";
// Must stay the first word of searchText, or the ratio would compare two different searches.
const char *firstWord = "berry";

// Opens the picker's inherited search step and text field to the benchmark, so a search can be
// repeated without sending key events.
class SearchingPicker : public Picker {
    public:
        using Picker::Picker;
        void searchAgain() { redoSearch(false); }
        TextField *field() { return &mSearchField; }
};

}  // namespace

static void BM_PickerSearchOfSeveralWords(benchmark::State &inState) {
    ObjectPickable objects;
    SearchingPicker picker(&objects, 0, 0);
    // The text is set once before the loop, so the passes time the search and not the typing.
    picker.field()->setText(searchText);
    for (auto _ : inState) {
        picker.searchAgain();
    }
    benchmark::DoNotOptimize(picker.getSelectedObject());
}

static void BM_SearchObjectsOfTheFirstWord(benchmark::State &inState) {
    int found = 0;
    for (auto _ : inState) {
        int numResults, numRemaining;
        // The limit is far above the 20,000 objects, so no match is cut off. The returned array
        // belongs to the caller and is freed in each pass, within the timing; the records it
        // points to are left alone.
        ObjectRecord **r = searchObjects(firstWord, 0, 1000000, &numResults, &numRemaining);
        found = numResults;
        delete [] r;
    }
    inState.counters["matches"] = found;
}

BENCHMARK(BM_PickerSearchOfSeveralWords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchObjectsOfTheFirstWord)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    // Without a display the program reports a skip and returns 0, so this does not count as a
    // failure. These early messages must come before standard output is silenced further down.
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_SetVideoMode(64, 64, 0, SDL_OPENGL) == NULL) {
        printf("No GL window (%s): picker benchmarks skipped\n", SDL_GetError());
        return 0;
    }
    syntheticBanks::SetSize size = {20000, 0, 0};
    if (!syntheticBanks::enter(size)) {
        printf("Could not generate the synthetic objects\n");
        return 1;
    }
    std::string graphics = std::string(TANDREL_SOURCE_DIR) + "/data/graphics";
    // The link is made only when the name is not there yet, since symlink fails on an existing
    // name.
    if (access("graphics", F_OK) != 0 && symlink(graphics.c_str(), "graphics") != 0) {
        printf("Could not link %s\n", graphics.c_str());
        return 1;
    }
    std::ofstream table;
    if (!quietRun::sendStdoutToNull(table)) {
        return 1;
    }
    enableObjectSearch(true);
    syntheticBanks::loadObjects();
    Font mainFont("font_32_64.tga", 6, 16, false, 16);
    Font smallFont("font_32_64.tga", 3, 8, false, 8);
    setMainFont(&mainFont);
    setSmallFont(&smallFont);
    // The floor's name must match the registered function exactly: with no time under that name
    // the reporter prints no ratios. A search of 150 us against a floor of 100 us prints as 1.50
    // x.
    RatioReporter reporter("BM_SearchObjectsOfTheFirstWord",
                           "one searchObjects call of the first word (target: at most 2 x)", 32,
                           RatioReporter::cpuTime);
    quietRun::runReportingTo(reporter, table);
    // The fonts are locals of main, so the global font pointers are cleared before they go out of
    // scope.
    setMainFont(NULL);
    setSmallFont(NULL);
    freeObjectBank();
    SDL_Quit();
    return 0;
}
