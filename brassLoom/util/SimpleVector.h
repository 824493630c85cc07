#ifndef BRASSLOOM_UTIL_SIMPLEVECTOR_H
#define BRASSLOOM_UTIL_SIMPLEVECTOR_H

#include <stdio.h>
#include <string.h>

#include <type_traits>

// Capacity and minimum of a vector made without an estimate.
const int defaultStartSize = 2;

// The growable array of the whole framework.
//
// The vector owns its storage array and nothing else: when T is a pointer, the pointed-to
// objects belong to whoever put them in (except through deallocateStringElement(s)).
//
// Storage is always an array made with new T[capacity]. For plain data (numbers, pointers,
// records without constructors) the slots are raw memory. For classes every slot is a
// default-constructed object, values enter slots only by copy assignment, and every slot is
// destroyed when its array is freed. Such element types must therefore have complete
// member-wise default constructor, copy constructor, copy assignment and destructor.
//
// Capacity doubles when full; deleteAll shrinks back to the starting capacity.
// Not thread-safe: one thread at a time.
template <class T>
class SimpleVector {
    public:
        // Capacity 2.
        SimpleVector();

        // Capacity and minimum sizeEstimate. An estimate of 0 gives capacity 0.
        SimpleVector(int sizeEstimate);

        // Copies capacity, minimum, size, expansion flag and name, then every element.
        SimpleVector(const SimpleVector<T> &inCopy);

        ~SimpleVector();

        // Copies elements, size, capacity and minimum; keeps this vector's own expansion flag
        // and name. Assigning a vector to itself does nothing.
        SimpleVector<T> &operator=(const SimpleVector<T> &inOther);

        void push_back(T x);

        // Inserts x at index 0.
        void push_front(T x);

        // Inserts x so that inNumBefore elements stay before it; inNumBefore must lie in
        // 0 to size(), and size() appends.
        void push_middle(T x, int inNumBefore);

        // Appends copies of every element of another vector (not this vector itself).
        void push_back_other(SimpleVector<T> *inOtherVector);

        // Appends the first inSize elements of inArray.
        void appendArray(T *inArray, int inSize);

        // Pointer to the slot, or NULL when out of range. Valid until the storage is replaced
        // (growth, shrink, assignment).
        T *getElement(int index);

        // A copy of the element, or a value-initialised T when out of range (0, NULL, an
        // all-zero record, a default-constructed object).
        T getElementDirect(int index);

        // Unchecked forms for callers that have checked the index themselves.
        T *getElementFast(int index) { return &( elements[index] ); }
        T getElementDirectFast(int index) { return elements[index]; }

        // The last element, NULL / value-initialised T when empty.
        T *getLastElement() { return getElement( numFilledElements - 1 ); }
        T getLastElementDirect() {
            return getElementDirect( numFilledElements - 1 );
            }

        int size() const { return numFilledElements; }

        // Removes the element; the tail moves down one slot. False (nothing changes) when
        // index >= size(). index must not be negative.
        bool deleteElement(int index);

        // Removes the last element; false when empty.
        bool deleteLastElement() { return deleteElement( numFilledElements - 1 ); }

        // Removes the first element equal to inElement; false when there is none.
        bool deleteElementEqualTo(T inElement);

        // Index of the first element equal to inElement, or -1.
        int getElementIndex(T inElement);

        // Empties the vector; a vector grown beyond its minimum gets a new array of the minimum
        // capacity.
        void deleteAll();

        // A new array of exactly size() copies in order; the caller frees it with delete [].
        T *getElementArray();

        // Character vectors: a new NUL-terminated copy of the characters; the caller frees it
        // with delete [].
        char *getElementString();

        // Character vectors: appends the string's characters without its NUL.
        void appendElementString(const char *inString);

        // Drops the first inNumToDelete elements by moving the rest to the front in one block.
        // False (nothing changes) when inNumToDelete > size(). Must not be negative.
        bool deleteStartElements(int inNumToDelete);

        // Exchanges two elements; nothing happens when the indices are equal or either is out
        // of range.
        void swap(int inA, int inB);

        // Exchanges the stored elements, size, capacity and minimum with another vector in
        // constant time; each keeps its own expansion flag and name.
        void swapContents(SimpleVector<T> &ioOther);

        // String vectors: frees the string at inIndex with delete [] (when not NULL) and
        // removes the slot. False when inIndex >= size().
        char deallocateStringElement(int inIndex);

        // String vectors: frees every non-NULL string with delete [], then deleteAll().
        void deallocateStringElements();

        // When set, each growth prints a line naming the vector. inName is not owned.
        void setPrintMessageOnVectorExpansion(char inPrintMessage, const char *inName);

    protected:
        T *elements;
        int numFilledElements;
        int maxSize;
        int minSize;
        char printExpansionMessage;
        const char *vectorName;

        // Makes room for one more element when full.
        void growIfFull();
};


template <class T>
inline SimpleVector<T>::SimpleVector()
        : elements( new T[defaultStartSize] ),
          numFilledElements( 0 ),
          maxSize( defaultStartSize ),
          minSize( defaultStartSize ),
          printExpansionMessage( false ),
          vectorName( "" ) {
    }


template <class T>
inline SimpleVector<T>::SimpleVector(int sizeEstimate)
        : elements( new T[sizeEstimate] ),
          numFilledElements( 0 ),
          maxSize( sizeEstimate ),
          minSize( sizeEstimate ),
          printExpansionMessage( false ),
          vectorName( "" ) {
    }


template <class T>
inline SimpleVector<T>::SimpleVector(const SimpleVector<T> &inCopy)
        : elements( new T[inCopy.maxSize] ),
          numFilledElements( inCopy.numFilledElements ),
          maxSize( inCopy.maxSize ),
          minSize( inCopy.minSize ),
          printExpansionMessage( inCopy.printExpansionMessage ),
          vectorName( inCopy.vectorName ) {
    for( int i = 0; i < numFilledElements; i++ ) {
        elements[i] = inCopy.elements[i];
        }
    }


template <class T>
inline SimpleVector<T>::~SimpleVector() {
    delete [] elements;
    }


template <class T>
inline SimpleVector<T> &SimpleVector<T>::operator=(const SimpleVector<T> &inOther) {
    if( &inOther == this ) {
        return *this;
        }

    T *newElements = new T[inOther.maxSize];
    for( int i = 0; i < inOther.numFilledElements; i++ ) {
        newElements[i] = inOther.elements[i];
        }

    delete [] elements;
    elements = newElements;

    numFilledElements = inOther.numFilledElements;
    maxSize = inOther.maxSize;
    minSize = inOther.minSize;

    return *this;
    }


template <class T>
inline void SimpleVector<T>::growIfFull() {
    if( numFilledElements < maxSize ) {
        return;
        }

    // Doubling 0 would stay 0 and the append would write past the array.
    int newMaxSize = ( maxSize > 0 ) ? 2 * maxSize : defaultStartSize;

    if( printExpansionMessage ) {
        printf( "SimpleVector \"%s\" is expanding itself from %d to %d max elements\n",
                vectorName, maxSize, newMaxSize );
        }

    T *newElements = new T[newMaxSize];
    for( int i = 0; i < numFilledElements; i++ ) {
        newElements[i] = elements[i];
        }

    delete [] elements;
    elements = newElements;
    maxSize = newMaxSize;
    }


template <class T>
inline void SimpleVector<T>::push_back(T x) {
    growIfFull();
    elements[numFilledElements] = x;
    numFilledElements++;
    }


template <class T>
inline void SimpleVector<T>::push_front(T x) {
    push_middle( x, 0 );
    }


template <class T>
inline void SimpleVector<T>::push_middle(T x, int inNumBefore) {
    // x is already our own copy (taken by value), so it may be appended and then assigned.
    push_back( x );

    for( int i = numFilledElements - 2; i >= inNumBefore; i-- ) {
        elements[i + 1] = elements[i];
        }

    elements[inNumBefore] = x;
    }


template <class T>
inline void SimpleVector<T>::push_back_other(SimpleVector<T> *inOtherVector) {
    for( int i = 0; i < inOtherVector->size(); i++ ) {
        push_back( inOtherVector->elements[i] );
        }
    }


template <class T>
inline void SimpleVector<T>::appendArray(T *inArray, int inSize) {
    for( int i = 0; i < inSize; i++ ) {
        push_back( inArray[i] );
        }
    }


template <class T>
inline T *SimpleVector<T>::getElement(int index) {
    if( index < 0 || index >= numFilledElements ) {
        return NULL;
        }
    return &( elements[index] );
    }


template <class T>
inline T SimpleVector<T>::getElementDirect(int index) {
    if( index < 0 || index >= numFilledElements ) {
        return T();
        }
    return elements[index];
    }


template <class T>
inline bool SimpleVector<T>::deleteElement(int index) {
    if( index < 0 || index >= numFilledElements ) {
        return false;
        }

    for( int i = index + 1; i < numFilledElements; i++ ) {
        elements[i - 1] = elements[i];
        }
    numFilledElements--;
    return true;
    }


template <class T>
inline bool SimpleVector<T>::deleteElementEqualTo(T inElement) {
    int index = getElementIndex( inElement );
    if( index == -1 ) {
        return false;
        }
    return deleteElement( index );
    }


template <class T>
inline int SimpleVector<T>::getElementIndex(T inElement) {
    for( int i = 0; i < numFilledElements; i++ ) {
        if( elements[i] == inElement ) {
            return i;
            }
        }
    return -1;
    }


template <class T>
inline void SimpleVector<T>::deleteAll() {
    numFilledElements = 0;

    if( maxSize > minSize ) {
        // The new array first: the member never holds a freed pointer.
        T *shrunk = new T[minSize];
        delete [] elements;
        elements = shrunk;
        maxSize = minSize;
        }
    }


template <class T>
inline T *SimpleVector<T>::getElementArray() {
    T *array = new T[numFilledElements];
    for( int i = 0; i < numFilledElements; i++ ) {
        array[i] = elements[i];
        }
    return array;
    }


template <class T>
inline char *SimpleVector<T>::getElementString() {
    char *string = new char[numFilledElements + 1];
    for( int i = 0; i < numFilledElements; i++ ) {
        string[i] = elements[i];
        }
    string[numFilledElements] = '\0';
    return string;
    }


template <class T>
inline void SimpleVector<T>::appendElementString(const char *inString) {
    for( int i = 0; inString[i] != '\0'; i++ ) {
        push_back( inString[i] );
        }
    }


template <class T>
inline bool SimpleVector<T>::deleteStartElements(int inNumToDelete) {
    if( inNumToDelete > numFilledElements ) {
        return false;
        }

    int numLeft = numFilledElements - inNumToDelete;

    if constexpr( std::is_trivially_copyable<T>::value ) {
        if( numLeft > 0 ) {
            memmove( elements, elements + inNumToDelete, (size_t)numLeft * sizeof( T ) );
            }
        }
    else {
        for( int i = 0; i < numLeft; i++ ) {
            elements[i] = elements[i + inNumToDelete];
            }
        }

    numFilledElements = numLeft;
    return true;
    }


template <class T>
inline void SimpleVector<T>::swapContents(SimpleVector<T> &ioOther) {
    T *elementsOther = ioOther.elements;
    ioOther.elements = elements;
    elements = elementsOther;
    int n = ioOther.numFilledElements;
    ioOther.numFilledElements = numFilledElements;
    numFilledElements = n;
    int m = ioOther.maxSize;
    ioOther.maxSize = maxSize;
    maxSize = m;
    int k = ioOther.minSize;
    ioOther.minSize = minSize;
    minSize = k;
    }


template <class T>
inline void SimpleVector<T>::swap(int inA, int inB) {
    if( inA == inB ||
        inA < 0 || inA >= numFilledElements ||
        inB < 0 || inB >= numFilledElements ) {
        return;
        }

    T temp = elements[inA];
    elements[inA] = elements[inB];
    elements[inB] = temp;
    }


template <class T>
inline char SimpleVector<T>::deallocateStringElement(int inIndex) {
    if( inIndex < 0 || inIndex >= numFilledElements ) {
        return false;
        }

    if( elements[inIndex] != NULL ) {
        delete [] elements[inIndex];
        }
    deleteElement( inIndex );
    return true;
    }


template <class T>
inline void SimpleVector<T>::deallocateStringElements() {
    for( int i = 0; i < numFilledElements; i++ ) {
        if( elements[i] != NULL ) {
            delete [] elements[i];
            }
        }
    deleteAll();
    }


template <class T>
inline void SimpleVector<T>::setPrintMessageOnVectorExpansion(char inPrintMessage,
                                                              const char *inName) {
    printExpansionMessage = inPrintMessage;
    vectorName = inName;
    }

#endif
