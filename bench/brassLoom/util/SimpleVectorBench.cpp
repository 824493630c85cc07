// The growable array against the standard vector on the two loads that matter most: appending,
// and cutting whole messages off the front of a receive buffer.
#include "brassLoom/util/SimpleVector.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Two pairs of benchmarks put the same load on the project's vector and on std::vector. The append
// pair grows a new vector from empty in each iteration. The cutting pair keeps one buffer, refills
// it with the timer paused and drains it from the front, so each iteration begins with it empty.
// bufferLength has to stay a multiple of messageLength, here 5000 / 50 = 100 cuts, because the
// reference erases a full message each time and would otherwise run past the end.
const int messageLength = 50;
const int bufferLength = 5000;

unsigned char incoming[bufferLength];

void fillIncoming() {
    for( int i = 0; i < bufferLength; i++ ) {
        // The cast keeps the low byte: i = 8 gives 255, and i = 9 gives 286, stored as 30.
        incoming[i] = (unsigned char)( i * 31 + 7 );
        }
    }

}


static void BM_PushBack(benchmark::State &state) {
    int count = (int)state.range( 0 );
    for( auto _ : state ) {
        SimpleVector<int> v;
        for( int i = 0; i < count; i++ ) {
            v.push_back( i );
            }
        // Reads the last element, so count must be at least 1.
        benchmark::DoNotOptimize( v.getElement( count - 1 ) );
        }
    state.SetItemsProcessed( state.iterations() * count );
    }


static void BM_PushBackReference(benchmark::State &state) {
    int count = (int)state.range( 0 );
    for( auto _ : state ) {
        std::vector<int> v;
        for( int i = 0; i < count; i++ ) {
            v.push_back( i );
            }
        benchmark::DoNotOptimize( v.data() );
        }
    state.SetItemsProcessed( state.iterations() * count );
    }


static void BM_CutMessagesFromFront(benchmark::State &state) {
    fillIncoming();
    SimpleVector<unsigned char> buffer( bufferLength );
    for( auto _ : state ) {
        // Refilling is not what is measured here.
        state.PauseTiming();
        buffer.appendArray( incoming, bufferLength );
        state.ResumeTiming();
        while( buffer.size() > 0 ) {
            benchmark::DoNotOptimize( buffer.getElement( 0 ) );
            buffer.deleteStartElements( messageLength );
            }
        }
    state.SetItemsProcessed( state.iterations() * ( bufferLength / messageLength ) );
    }


static void BM_CutMessagesFromFrontReference(benchmark::State &state) {
    fillIncoming();
    std::vector<unsigned char> buffer;
    buffer.reserve( bufferLength );
    for( auto _ : state ) {
        state.PauseTiming();
        buffer.insert( buffer.end(), incoming, incoming + bufferLength );
        state.ResumeTiming();
        while( !buffer.empty() ) {
            benchmark::DoNotOptimize( buffer.data() );
            // Erasing at the front moves the remaining bytes down: 4950, then 4900, and so on to
            // 0, or 247500 bytes moved per iteration.
            buffer.erase( buffer.begin(), buffer.begin() + messageLength );
            }
        }
    state.SetItemsProcessed( state.iterations() * ( bufferLength / messageLength ) );
    }


BENCHMARK(BM_PushBack)->Arg(1000)->Arg(100000);
BENCHMARK(BM_PushBackReference)->Arg(1000)->Arg(100000);
BENCHMARK(BM_CutMessagesFromFront);
BENCHMARK(BM_CutMessagesFromFrontReference);

BENCHMARK_MAIN();
