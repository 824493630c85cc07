// Whitespace tokenizing of a megabyte of text against the C library's strtok_r with the same
// separators (every byte up to the space, and every byte of 0x80 or more).
#include "brassLoom/util/stringUtils.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Both benchmarks cut the same generated text into separately allocated strings, count them and
// free them again within the timed loop. The text comes from a fixed seed, so the runs see
// identical input, and throughput is reported in bytes of text rather than in tokens.
const size_t textLength = 1 << 20;

std::string makeText() {
    std::mt19937 random( 99 );
    const char separators[] = { ' ', ' ', ' ', '\n', '\t', '\r', (char)0xE9 };
    std::string text;
    // The last pass can start at textLength - 1 and add 12 letters and a separator, ending 12
    // bytes over, so this reserve avoids a reallocation.
    text.reserve( textLength + 16 );
    while( text.size() < textLength ) {
        int wordLength = 1 + (int)( random() % 12 );
        for( int i = 0; i < wordLength; i++ ) {
            text += (char)( 'a' + random() % 26 );
            }
        text += separators[random() % sizeof( separators )];
        }
    // Trims the overshoot to the exact length, which may cut the last word short.
    text.resize( textLength );
    return text;
    }

std::string separatorSet() {
    std::string set;
    // Starts at 1 because strtok_r takes its separators as a C string, which a zero byte would
    // end. The set holds 32 + 128 = 160 bytes.
    for( int b = 1; b <= 0x20; b++ ) {
        set += (char)b;
        }
    for( int b = 0x80; b <= 0xFF; b++ ) {
        set += (char)b;
        }
    return set;
    }

}


static void BM_TokenizeString(benchmark::State &state) {
    std::string text = makeText();
    for( auto _ : state ) {
        SimpleVector<char *> *tokens = tokenizeString( text.c_str() );
        benchmark::DoNotOptimize( tokens->size() );
        tokens->deallocateStringElements();
        delete tokens;
        }
    state.SetBytesProcessed( (int64_t)state.iterations() * (int64_t)textLength );
    }


static void BM_TokenizeStringReference(benchmark::State &state) {
    std::string text = makeText();
    std::string separators = separatorSet();
    std::vector<char> working( text.size() + 1 );
    for( auto _ : state ) {
        // The same work as the project's function: copy, cut, and a new string per token.
        memcpy( working.data(), text.c_str(), text.size() + 1 );
        std::vector<char *> tokens;
        // Words average 6.5 letters plus one separator, so about 140000 tokens are expected and
        // the 209715 reserved leave room to spare.
        tokens.reserve( text.size() / 5 );
        char *save = NULL;
        // strtok_r overwrites separators with zero bytes, which is why the text is copied afresh
        // in each iteration.
        for( char *t = strtok_r( working.data(), separators.c_str(), &save ); t != NULL;
             t = strtok_r( NULL, separators.c_str(), &save ) ) {
            size_t length = strlen( t );
            char *copy = new char[length + 1];
            memcpy( copy, t, length + 1 );
            tokens.push_back( copy );
            }
        benchmark::DoNotOptimize( tokens.size() );
        for( char *t : tokens ) {
            delete [] t;
            }
        }
    state.SetBytesProcessed( (int64_t)state.iterations() * (int64_t)textLength );
    }


BENCHMARK(BM_TokenizeString);
BENCHMARK(BM_TokenizeStringReference);

BENCHMARK_MAIN();
