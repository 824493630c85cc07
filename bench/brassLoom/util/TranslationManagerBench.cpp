// Looking up every key of a 1,500-entry language table, in a scrambled order, against a plain
// linear scan of the same table and a standard hash map over it.
#include "brassLoom/util/TranslationManager.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Three benchmarks look up the same scrambled keys in one shared table, built on first use and
// kept until the program ends. The project's manager is given the table as language file text, the
// linear scan gets an array of C string pointers, and the hash map gets views of the keys. That
// preparation happens before each timed loop, so just the lookups are measured. The pointers and
// views refer to strings inside the table, whose entries must therefore not change once it is
// built.
const int numKeys = 1500;

struct Table {
    std::vector<std::pair<std::string, std::string>> entries;
    // The keys to look up: separate copies, in a scrambled order.
    std::vector<std::string> queries;
    std::string languageFile;
};

const Table &table() {
    static Table t = [] {
        Table made;
        const char *prefixes[] = {"button", "status", "tip", "label", "error", "page"};
        for (int i = 0; i < numKeys; i++) {
            // The number makes each key unique, whatever its prefix. For i = 7 the key is
            // statusText7 and its line in the file is: statusText7 "Shown text number 7".
            std::string key = std::string(prefixes[i % 6]) + "Text" + std::to_string(i);
            std::string text = "Shown text number " + std::to_string(i);
            made.languageFile += key + " \"" + text + "\"\n";
            made.entries.emplace_back(key, text);
        }
        for (int i = 0; i < numKeys; i++) {
            // 7919 shares no factor with 1500, so each entry is picked exactly once: 0, 419, 838,
            // 1257, 176 and so on. A new numKeys must keep that property.
            made.queries.push_back(made.entries[(i * 7919) % numKeys].first);
        }
        return made;
    }();
    return t;
}

}  // namespace

static void BM_Translate(benchmark::State &state) {
    const Table &t = table();
    TranslationManager::setLanguageData(t.languageFile.c_str(), true);
    for (auto _ : state) {
        for (const std::string &key : t.queries) {
            benchmark::DoNotOptimize(TranslationManager::translate(key.c_str()));
        }
    }
    state.SetItemsProcessed(state.iterations() * numKeys);
}

static void BM_TranslateReferenceLinearScan(benchmark::State &state) {
    const Table &t = table();
    std::vector<std::pair<const char *, const char *>> pairs;
    for (const auto &entry : t.entries) {
        pairs.emplace_back(entry.first.c_str(), entry.second.c_str());
    }
    for (auto _ : state) {
        for (const std::string &key : t.queries) {
            const char *found = nullptr;
            // With each key queried once, a pass over the queries makes 1 + 2 + ... + 1500 =
            // 1125750 string comparisons.
            for (const auto &entry : pairs) {
                if (strcmp(entry.first, key.c_str()) == 0) {
                    found = entry.second;
                    break;
                }
            }
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * numKeys);
}

static void BM_TranslateReferenceUnorderedMap(benchmark::State &state) {
    const Table &t = table();
    std::unordered_map<std::string_view, const char *> map;
    for (const auto &entry : t.entries) {
        map.emplace(entry.first, entry.second.c_str());
    }
    for (auto _ : state) {
        for (const std::string &key : t.queries) {
            // Looked up from a C string, as translate is called.
            auto it = map.find(std::string_view(key.c_str(), strlen(key.c_str())));
            // Dereferenced without a check against end(), which relies on every query being a copy
            // of a key in the map.
            benchmark::DoNotOptimize(it->second);
        }
    }
    state.SetItemsProcessed(state.iterations() * numKeys);
}

BENCHMARK(BM_Translate);
BENCHMARK(BM_TranslateReferenceLinearScan);
BENCHMARK(BM_TranslateReferenceUnorderedMap);

BENCHMARK_MAIN();
