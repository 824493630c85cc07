#ifndef BRASSLOOM_UTIL_MINPRIORITYQUEUE_H
#define BRASSLOOM_UTIL_MINPRIORITYQUEUE_H

#include "brassLoom/util/SimpleVector.h"

// A min-heap of values with double priorities, kept level by level in two parallel vectors
// (the children of index i at 2i + 1 and 2i + 2).
//
// Values of equal priority leave in heap order, not in insertion order: callers that draw or
// list in queue order rely on exactly these swap rules. Values that are pointers are never
// freed by the queue. Not thread-safe.
template <class T>
class MinPriorityQueue {
    public:
        MinPriorityQueue() {}

        int size() const { return mStorage.size(); }

        void insert(T inValue, double inPriority);

        // The value of smallest priority, removed from the queue; a value-initialised T
        // (NULL for pointers, an all-zero record) when the queue is empty.
        T removeMin();

    protected:
        SimpleVector<T> mStorage;
        SimpleVector<double> mPriority;

        void swap(int inA, int inB);
        void bubbleUp(int inIndex);
        void bubbleDown(int inIndex);
};


template <class T>
inline void MinPriorityQueue<T>::insert(T inValue, double inPriority) {
    mStorage.push_back( inValue );
    mPriority.push_back( inPriority );
    bubbleUp( mStorage.size() - 1 );
    }


template <class T>
inline T MinPriorityQueue<T>::removeMin() {
    if( mStorage.size() == 0 ) {
        return T();
        }

    T result = mStorage.getElementDirect( 0 );

    int last = mStorage.size() - 1;
    swap( 0, last );
    mStorage.deleteElement( last );
    mPriority.deleteElement( last );
    bubbleDown( 0 );

    return result;
    }


template <class T>
inline void MinPriorityQueue<T>::swap(int inA, int inB) {
    mStorage.swap( inA, inB );
    mPriority.swap( inA, inB );
    }


template <class T>
inline void MinPriorityQueue<T>::bubbleUp(int inIndex) {
    // Truncating division: the root is its own parent, which stops the climb.
    int parent = ( inIndex - 1 ) / 2;

    if( mPriority.getElementDirect( parent ) > mPriority.getElementDirect( inIndex ) ) {
        swap( parent, inIndex );
        bubbleUp( parent );
        }
    }


template <class T>
inline void MinPriorityQueue<T>::bubbleDown(int inIndex) {
    int size = mPriority.size();

    int bestChild = -1;
    // A child whose priority is not below the largest finite double is never taken.
    double bestPriority = 1.7976931348623157e308;

    for( int child = 2 * inIndex + 1; child <= 2 * inIndex + 2 && child < size; child++ ) {
        double p = mPriority.getElementDirect( child );
        if( p < bestPriority ) {
            bestChild = child;
            bestPriority = p;
            }
        }

    if( bestChild != -1 &&
        mPriority.getElementDirect( inIndex ) > bestPriority ) {
        swap( inIndex, bestChild );
        bubbleDown( bestChild );
        }
    }

#endif
