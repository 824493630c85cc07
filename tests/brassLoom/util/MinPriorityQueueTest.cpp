/*
 * Tests a minimum-first queue by comparing it with std::priority_queue over random inserts and
 * removals, then fixes the exact results for ties, empty queues and extreme priorities.
 * ProbedQueue reads the heap's priority array, since removeMin returns only the stored value. The
 * order among equal priorities is pinned by small hand-made cases, because the random test
 * compares priorities alone.
 */
#include "brassLoom/util/MinPriorityQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace {

struct DrawRecord {
    int id;
    double depth;
};

// Exposes the heap so that the test can check its invariant.
template <class T>
class ProbedQueue : public MinPriorityQueue<T> {
    public:
        double priorityAt(int inIndex) { return this->mPriority.getElementDirect( inIndex ); }
};

}


TEST(MinPriorityQueue, RemovesInPriorityOrderLikeTheStandardHeap) {
    // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
    std::mt19937 random( 1234 );
    std::uniform_int_distribution<int> smallRange( 0, 20 );
    std::uniform_real_distribution<double> wideRange( -1000.0, 1000.0 );

    for( int round = 0; round < 20; round++ ) {
        SCOPED_TRACE( round );
        ProbedQueue<int> queue;
        std::priority_queue<double, std::vector<double>, std::greater<double>> reference;

        // Interleaved inserts and removals, with many repeated priorities in even rounds.
        for( int step = 0; step < 300; step++ ) {
            // Three inserts come before each removal, so neither queue is empty here; 300 steps
            // make 225 inserts and 75 removals, leaving 150 entries.
            if( step % 4 == 3 ) {
                ASSERT_EQ( (size_t)queue.size(), reference.size() );
                queue.removeMin();
                reference.pop();
                continue;
                }
            double p = ( round % 2 == 0 ) ? smallRange( random ) : wideRange( random );
            queue.insert( step, p );
            reference.push( p );
            }
        // In an array heap the parent of index i sits at (i - 1) / 2, so entries 5 and 6 are both
        // checked against entry 2.
        for( int i = 1; i < queue.size(); i++ ) {
            ASSERT_LE( queue.priorityAt( ( i - 1 ) / 2 ), queue.priorityAt( i ) );
            }

        std::vector<double> got;
        std::vector<double> expected;
        while( queue.size() > 0 ) {
            // The root holds the smallest priority and must be read before removeMin replaces it.
            got.push_back( queue.priorityAt( 0 ) );
            queue.removeMin();
            expected.push_back( reference.top() );
            reference.pop();
            }
        EXPECT_EQ( got, expected );
        }
    }


TEST(MinPriorityQueue, EqualPrioritiesLeaveInHeapOrder) {
    struct Case {
        std::vector<double> priorities;
        std::string order;
    };
    // With three equal priorities, removing x moves the last entry z to the root; y is not
    // strictly smaller, so z stays there and leaves next, giving "xzy".
    const Case cases[] = {
        { { 5, 5, 5 }, "xzy" },
        { { 3, 1, 2 }, "yzx" },
        { { 1, 1, 1, 1 }, "xwzy" },
    };
    for( const Case &c : cases ) {
        MinPriorityQueue<char> queue;
        const char names[] = "xyzw";
        for( size_t i = 0; i < c.priorities.size(); i++ ) {
            queue.insert( names[i], c.priorities[i] );
            }
        std::string order;
        while( queue.size() > 0 ) {
            order += queue.removeMin();
            }
        EXPECT_EQ( order, c.order );
        }
    }


TEST(MinPriorityQueue, AnEmptyQueueGivesAValueInitialisedValue) {
    MinPriorityQueue<DrawRecord *> pointers;
    EXPECT_EQ( pointers.removeMin(), nullptr );

    MinPriorityQueue<DrawRecord> records;
    DrawRecord r = { 7, 2.5 };
    records.insert( r, 2.5 );
    DrawRecord first = records.removeMin();
    EXPECT_EQ( first.id, 7 );
    DrawRecord none = records.removeMin();
    EXPECT_EQ( none.id, 0 );
    EXPECT_EQ( none.depth, 0.0 );
    EXPECT_EQ( records.size(), 0 );
    }


TEST(MinPriorityQueue, ChildrenAtOrAboveTheLargestFiniteDoubleAreNeverSwappedUp) {
    // A value sinks only towards a child strictly below the largest finite double, so an
    // infinite value moved to the root stays above a child at that bound.
    MinPriorityQueue<char> queue;
    queue.insert( 'a', 1.0 );
    queue.insert( 'b', std::numeric_limits<double>::max() );
    queue.insert( 'c', std::numeric_limits<double>::infinity() );
    std::string order;
    while( queue.size() > 0 ) {
        order += queue.removeMin();
        }
    EXPECT_EQ( order, "acb" );
    }
