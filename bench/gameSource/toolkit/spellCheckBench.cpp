// The spell checker on the project's word list: looking up every word of a 10,000-word text
// (list words, some capitalised, some misspelled, some with digits and punctuation) against a
// std::unordered_set<std::string> of the same list (target: at most 1.5 x); and loading the
// list against reading its file alone (reported).

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"
#include "bench/support/benchFiles.h"
#include "bench/support/quietRun.h"
#include "brassLoom/io/file/File.h"
#include "gameSource/toolkit/spellCheck.h"

namespace {

const int textWords = 10000;

// Filled by readList before any benchmark runs, then shared by makeText and the set that serves as
// the floor.
std::vector<std::string> &listWords() {
    static std::vector<std::string> words;
    return words;
}

std::vector<std::string> &textOf() {
    static std::vector<std::string> text;
    return text;
}

// The list's words in a text of the shapes typing gives.
void makeText() {
    std::vector<std::string> &list = listWords();
    // A fixed seed gives the same text in every run, so times can be compared between runs. The
    // unsigned arithmetic below wraps at 32 bits by definition.
    unsigned int seed = 777;
    for (int i = 0; i < textWords; i++) {
        seed = seed * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after short cycles, so they are shifted away.
        // The list must not be empty here, because its size is the divisor; main stops earlier if
        // it is.
        std::string w = list[(seed >> 8) % list.size()];
        // About four words in ten are altered and the rest stay as listed. The first seed becomes
        // 2732865806; shifted by 4 that is 170804112, whose remainder by 10 is 2, so the first
        // word gets a comma.
        switch ((seed >> 4) % 10) {
            case 0:
                // toupper is undefined for negative values, which a plain char above 127 can have,
                // hence the cast.
                w[0] = (char)toupper((unsigned char)w[0]);
                break;
            case 1:
                w += "x";
                break;
            case 2:
                w += ",";
                break;
            case 3:
                w = "42" + w;
                break;
            default:
                break;
        }
        textOf().push_back(w);
    }
}

// Opens the list by its bare name, so the working folder must already hold the link. A missing
// file and an empty one both give false.
bool readList() {
    std::ifstream in("us_english_60.txt");
    std::string line;
    while (std::getline(in, line)) {
        listWords().push_back(line);
    }
    return !listWords().empty();
}

}  // namespace

static void BM_CheckEveryWord(benchmark::State &inState) {
    // Loading stays outside the loop here; BM_LoadList times it separately.
    initSpellCheck();
    int correct = 0;
    for (auto _ : inState) {
        for (const std::string &w : textOf()) {
            correct += checkWord(w.c_str());
        }
    }
    freeSpellCheck();
    benchmark::DoNotOptimize(correct);
}

static void BM_UnorderedSetLookups(benchmark::State &inState) {
    std::unordered_set<std::string> set(listWords().begin(), listWords().end());
    int found = 0;
    for (auto _ : inState) {
        for (const std::string &w : textOf()) {
            // The set matches exactly, so a word with a capital or a comma added normally counts
            // 0; misses are timed along with hits.
            found += (int)set.count(w);
        }
    }
    benchmark::DoNotOptimize(found);
}

static void BM_LoadList(benchmark::State &inState) {
    for (auto _ : inState) {
        initSpellCheck();
        freeSpellCheck();
    }
}

static void BM_ReadListFile(benchmark::State &inState) {
    for (auto _ : inState) {
        File file(NULL, "us_english_60.txt");
        int length;
        unsigned char *contents = file.readFileContents(&length, true);
        benchmark::DoNotOptimize(contents);
        delete [] contents;
    }
}

BENCHMARK(BM_CheckEveryWord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnorderedSetLookups)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadListFile)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    std::string folder = benchFiles::makeScratchFolder("/tmp/spellCheckBenchXXXXXX");
    std::string list = std::string(TANDREL_SOURCE_DIR) + "/data/us_english_60.txt";
    // The order matters: the link is created in the folder just entered, and readList then opens
    // the list through it. The first step to fail skips the others.
    if (folder.empty() || chdir(folder.c_str()) != 0 ||
        symlink(list.c_str(), "us_english_60.txt") != 0 || !readList()) {
        printf("Could not set up the word list from %s\n", list.c_str());
        return 1;
    }
    // Has to come before the run, as both look-up benchmarks loop over this text and would time
    // nothing if it were empty.
    makeText();
    std::ofstream table;
    if (!quietRun::sendStdoutToNull(table)) {
        return 1;
    }
    // Look-ups against the set (target: at most 1.5 x); loading against reading the file
    // (reported).
    RatioReporter lookups("BM_UnorderedSetLookups",
                          "looking the words up in an unordered_set (target: at most 1.5 x)",
                          24, RatioReporter::cpuTime);
    quietRun::runReportingTo(lookups, table);
    double read = lookups.getTime("BM_ReadListFile");
    // The time is 0 when a filter on the command line left the file reading out, and the line is
    // then dropped instead of dividing by zero. Loading in 3000 us against reading in 1500 us
    // prints 2.00 x.
    if (read > 0) {
        char line[160];
        snprintf(line, sizeof(line), "%-24s %8.2f x reading the list file alone (reported)\n",
                 "BM_LoadList", lookups.getTime("BM_LoadList") / read);
        table << line;
    }
    return 0;
}
