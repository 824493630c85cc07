/*
 * Pins down a growable array: when its capacity grows and shrinks, how it treats bad indices,
 * where inserted and deleted elements end up, and what a copy shares with its source. ProbedVector
 * opens up the protected state, while vectorOf and contents convert from and to standard
 * containers for easy comparison. Counted tracks constructed slots through a static counter, so no
 * instance may be alive when its test starts. PersonRecord and PersonOwner model elements that own
 * their member vectors but only borrow what their raw pointers reach.
 */
#include "brassLoom/util/SimpleVector.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

// Exposes the protected state that the growth rules are about.
template <class T>
class ProbedVector : public SimpleVector<T> {
    public:
        ProbedVector() {}
        explicit ProbedVector(int inEstimate) : SimpleVector<T>( inEstimate ) {}

        int capacity() const { return this->maxSize; }
        int minimum() const { return this->minSize; }
        // Comparing this pointer before and after a call shows whether the array was replaced.
        const T *storage() const { return this->elements; }
        char flag() const { return this->printExpansionMessage; }
        const char *name() const { return this->vectorName; }
};

template <class T>
std::vector<T> contents(SimpleVector<T> &inVector) {
    std::vector<T> result;
    for( int i = 0; i < inVector.size(); i++ ) {
        result.push_back( *inVector.getElement( i ) );
        }
    return result;
    }

SimpleVector<int> vectorOf(std::initializer_list<int> inValues) {
    SimpleVector<int> v;
    for( int x : inValues ) {
        v.push_back( x );
        }
    return v;
    }

struct PlainRecord {
    int a;
    double b;
    void *c;
};

// Counts its live instances, so that the test sees every slot made and destroyed.
struct Counted {
    static int sLive;
    int value;
    // The value -1 tells a default-constructed element apart from one that was merely zero-filled.
    Counted() : value( -1 ) { sLive++; }
    Counted(const Counted &inOther) : value( inOther.value ) { sLive++; }
    // Assignment overwrites an object that already exists, so the live count stays as it is.
    Counted &operator=(const Counted &inOther) {
        value = inOther.value;
        return *this;
        }
    ~Counted() { sLive--; }
};
int Counted::sLive = 0;

}


TEST(SimpleVector, CapacityDoublesWhenFullAndDeleteAllShrinksToTheStart) {
    ProbedVector<int> v;
    std::vector<int> capacities;
    // The array starts with 2 slots and doubles when a push finds it full: the third push makes it
    // 4 and the fifth makes it 8.
    for( int i = 0; i < 5; i++ ) {
        v.push_back( i );
        capacities.push_back( v.capacity() );
        }
    EXPECT_EQ( capacities, ( std::vector<int>{ 2, 2, 4, 4, 8 } ) );

    ProbedVector<int> estimated( 5 );
    // The sixth push finds all 5 estimated slots taken and doubles them to 10; deleteAll later
    // returns to 5, the starting size, and not to the default of 2.
    for( int i = 0; i < 6; i++ ) {
        estimated.push_back( i );
        }
    EXPECT_EQ( estimated.capacity(), 10 );
    EXPECT_EQ( contents( estimated ), ( std::vector<int>{ 0, 1, 2, 3, 4, 5 } ) );

    estimated.deleteAll();
    EXPECT_EQ( estimated.size(), 0 );
    EXPECT_EQ( estimated.capacity(), 5 );

    // At its minimum the vector keeps its array.
    estimated.push_back( 9 );
    const int *before = estimated.storage();
    estimated.deleteAll();
    EXPECT_EQ( estimated.storage(), before );
    EXPECT_EQ( estimated.capacity(), 5 );
    }


TEST(SimpleVector, AVectorOfCapacityZeroStillAcceptsAnElement) {
    ProbedVector<int> v( 0 );
    EXPECT_EQ( v.capacity(), 0 );
    // Doubling 0 gives 0, so growth from here needs a floor of at least one slot or the write
    // would have nowhere to go.
    v.push_back( 4 );
    EXPECT_EQ( v.getElementDirect( 0 ), 4 );
    EXPECT_GE( v.capacity(), 1 );
    }


TEST(SimpleVector, OutOfRangeReadsGiveNullOrAValueInitialisedElement) {
    SimpleVector<int> numbers = vectorOf( { 1, 2 } );
    EXPECT_EQ( numbers.getElement( -1 ), nullptr );
    EXPECT_EQ( numbers.getElement( 2 ), nullptr );
    EXPECT_EQ( numbers.getElementDirect( 2 ), 0 );
    EXPECT_EQ( numbers.getElementDirect( -1 ), 0 );

    SimpleVector<const char *> pointers;
    EXPECT_EQ( pointers.getElementDirect( 0 ), nullptr );

    SimpleVector<PlainRecord> records;
    // The record points to itself so that its c is not null, which makes the null in the missing
    // record meaningful.
    PlainRecord r = { 1, 2.0, &r };
    records.push_back( r );
    PlainRecord missing = records.getElementDirect( 1 );
    EXPECT_EQ( missing.a, 0 );
    EXPECT_EQ( missing.b, 0.0 );
    EXPECT_EQ( missing.c, nullptr );

    SimpleVector<Counted> objects;
    // For a class with its own default constructor, that constructor makes the fallback element,
    // hence -1 and not 0.
    EXPECT_EQ( objects.getElementDirect( 0 ).value, -1 );
    }


TEST(SimpleVector, DeletionShiftsTheTailAndRejectsIndicesPastTheEnd) {
    SimpleVector<int> v = vectorOf( { 7, 3, 7 } );
    // Index 3 equals the size, the first position that is out of range.
    EXPECT_FALSE( v.deleteElement( 3 ) );
    EXPECT_EQ( contents( v ), ( std::vector<int>{ 7, 3, 7 } ) );

    // Only the first match goes: {7, 3, 7} becomes {3, 7}, with the second 7 moved down to index
    // 1.
    EXPECT_TRUE( v.deleteElementEqualTo( 7 ) );
    EXPECT_EQ( contents( v ), ( std::vector<int>{ 3, 7 } ) );

    EXPECT_EQ( v.getElementIndex( 7 ), 1 );
    EXPECT_EQ( v.getElementIndex( 42 ), -1 );
    EXPECT_FALSE( v.deleteElementEqualTo( 42 ) );

    EXPECT_TRUE( v.deleteElement( v.size() - 1 ) );
    EXPECT_EQ( contents( v ), ( std::vector<int>{ 3 } ) );
    }


TEST(SimpleVector, InsertionKeepsTheElementsBeforeIt) {
    SimpleVector<int> v;
    v.push_front( 5 );
    EXPECT_EQ( contents( v ), ( std::vector<int>{ 5 } ) );

    // The index is the position the new element will take, so passing the size appends.
    v.push_middle( 9, v.size() );
    v.push_front( 1 );
    // The vector is {1, 5, 9} at this point; 7 takes index 2 and pushes 9 to index 3.
    v.push_middle( 7, 2 );
    EXPECT_EQ( contents( v ), ( std::vector<int>{ 1, 5, 7, 9 } ) );

    int more[] = { 10, 11, 12 };
    // The second argument is a count, so 12 is left out.
    v.appendArray( more, 2 );
    SimpleVector<int> other = vectorOf( { 20, 21 } );
    v.push_back_other( &other );
    EXPECT_EQ( contents( v ), ( std::vector<int>{ 1, 5, 7, 9, 10, 11, 20, 21 } ) );
    }


TEST(SimpleVector, SwapIgnoresEqualAndOutOfRangeIndices) {
    struct Case { int a; int b; std::vector<int> expected; };
    // With three elements, index 3 is just past the end; it and -1 must leave the order unchanged.
    const Case cases[] = {
        { 0, 2, { 3, 2, 1 } },
        { 1, 1, { 1, 2, 3 } },
        { 0, 3, { 1, 2, 3 } },
        { -1, 0, { 1, 2, 3 } },
    };
    for( const Case &c : cases ) {
        SCOPED_TRACE( std::to_string( c.a ) + "," + std::to_string( c.b ) );
        SimpleVector<int> v = vectorOf( { 1, 2, 3 } );
        v.swap( c.a, c.b );
        EXPECT_EQ( contents( v ), c.expected );
        }
    }


TEST(SimpleVector, DeleteStartElementsCutsTheFrontUpToTheSize) {
    struct Case { int count; bool result; std::string left; };
    // Asking for more than the size is refused outright and removes nothing: 6 of 5 leaves
    // "hello", while exactly 5 empties the vector.
    const Case cases[] = {
        { 0, true, "hello" },
        { 2, true, "llo" },
        { 5, true, "" },
        { 6, false, "hello" },
    };
    for( const Case &c : cases ) {
        SCOPED_TRACE( c.count );
        SimpleVector<unsigned char> bytes;
        for( const char *p = "hello"; *p != '\0'; p++ ) {
            bytes.push_back( (unsigned char)*p );
            }
        EXPECT_EQ( bytes.deleteStartElements( c.count ), c.result );
        std::string left;
        for( int i = 0; i < bytes.size(); i++ ) {
            left += (char)bytes.getElementDirect( i );
            }
        EXPECT_EQ( left, c.left );
        }
    }


TEST(SimpleVector, CopyTakesEverythingButAssignmentKeepsTheTargetsFlagAndName) {
    ProbedVector<int> source( 3 );
    source.setPrintMessageOnVectorExpansion( true, "source" );
    // The fourth push doubles the estimated 3 slots to 6, so capacity and minimum differ and can
    // be checked separately below.
    for( int i = 0; i < 4; i++ ) {
        source.push_back( i );
        }

    ProbedVector<int> copy( source );
    EXPECT_EQ( contents( copy ), contents( source ) );
    EXPECT_EQ( copy.capacity(), 6 );
    EXPECT_EQ( copy.minimum(), 3 );
    EXPECT_EQ( copy.flag(), true );
    EXPECT_STREQ( copy.name(), "source" );
    // The copy needs an array of its own, or both destructors would free the same one.
    EXPECT_NE( copy.storage(), source.storage() );

    ProbedVector<int> target;
    // The target takes over the source's capacity and minimum but keeps its own message flag and
    // empty name.
    target = source;
    EXPECT_EQ( contents( target ), contents( source ) );
    EXPECT_EQ( target.capacity(), 6 );
    EXPECT_EQ( target.minimum(), 3 );
    EXPECT_EQ( target.flag(), false );
    EXPECT_STREQ( target.name(), "" );

    const int *before = target.storage();
    SimpleVector<int> &base = target;
    const SimpleVector<int> &self = target;
    // Both references name the same object. Releasing the old array before copying from it would
    // lose the elements, so self-assignment has to leave the storage alone.
    base = self;
    EXPECT_EQ( target.storage(), before );
    EXPECT_EQ( target.size(), 4 );
    }


TEST(SimpleVector, CharacterVectorsConvertToAndFromStrings) {
    SimpleVector<char> chars;
    // Even an empty vector returns a newly allocated string, which the caller must free with
    // delete [].
    char *empty = chars.getElementString();
    EXPECT_STREQ( empty, "" );
    delete [] empty;

    chars.appendElementString( "ab\xE9" );
    chars.appendElementString( "" );
    chars.appendElementString( "c" );
    char *text = chars.getElementString();
    EXPECT_STREQ( text, "ab\xE9" "c" );
    delete [] text;

    char *array = chars.getElementArray();
    // The array is compared by its 4 bytes, since unlike getElementString it is not relied on to
    // end with a terminator.
    EXPECT_EQ( memcmp( array, "ab\xE9" "c", 4 ), 0 );
    delete [] array;
    }


TEST(SimpleVector, StringElementsAreFreedOnlyOnRequest) {
    // Under the sanitizers a string freed twice or never fails the test.
    SimpleVector<char *> strings;
    char *kept = new char[4];
    strcpy( kept, "own" );
    strings.push_back( kept );
    strings.push_back( NULL );
    // The vector now holds kept, a null and three owned strings, so the last valid index is 4.
    for( int i = 0; i < 3; i++ ) {
        strings.push_back( new char[8]() );
        }

    EXPECT_FALSE( strings.deallocateStringElement( 5 ) );
    // The first call removes the null entry, whose deletion does nothing; the second frees the
    // string that has moved down to index 1.
    EXPECT_TRUE( strings.deallocateStringElement( 1 ) );
    EXPECT_TRUE( strings.deallocateStringElement( 1 ) );
    EXPECT_EQ( strings.size(), 3 );

    // The match is on the pointer, and the entry is dropped without freeing the string. That keeps
    // kept alive through deallocateStringElements and leaves its deletion to the test.
    EXPECT_TRUE( strings.deleteElementEqualTo( kept ) );
    strings.deallocateStringElements();
    EXPECT_EQ( strings.size(), 0 );
    EXPECT_STREQ( kept, "own" );
    delete [] kept;
    }


TEST(SimpleVector, ClassElementsLiveInEverySlotAndDieWithTheArray) {
    ASSERT_EQ( Counted::sLive, 0 );
    {
        SimpleVector<Counted> v( 4 );
        // All 4 slots hold constructed objects although the vector is still empty.
        EXPECT_EQ( Counted::sLive, 4 );

        Counted c;
        for( int i = 0; i < 5; i++ ) {
            c.value = i;
            v.push_back( c );
            }
        // The grown array of 8 slots, plus c; the old array of 4 is gone.
        EXPECT_EQ( Counted::sLive, 9 );
        EXPECT_EQ( v.getElementDirect( 4 ).value, 4 );

        v.deleteAll();
        // deleteAll replaces the 8 slots with the starting 4; with c that makes 5 live objects.
        EXPECT_EQ( Counted::sLive, 5 );
    }
    EXPECT_EQ( Counted::sLive, 0 );
    }


TEST(SimpleVector, VectorsOfVectorsCopyDeeply) {
    SimpleVector<SimpleVector<int>> outer;
    outer.push_back( vectorOf( { 1, 2 } ) );
    outer.push_front( vectorOf( { 0 } ) );
    // The outer vector is now {0}, {5, 6, 7}, {1, 2}.
    outer.push_middle( vectorOf( { 5, 6, 7 } ), 1 );

    SimpleVector<SimpleVector<int>> copy = outer;
    // Growing the inner vector of the copy must not touch the one in outer, so each inner vector
    // needs its own array.
    copy.getElement( 1 )->push_back( 8 );
    EXPECT_EQ( contents( *outer.getElement( 1 ) ), ( std::vector<int>{ 5, 6, 7 } ) );
    EXPECT_EQ( contents( *copy.getElement( 1 ) ), ( std::vector<int>{ 5, 6, 7, 8 } ) );

    EXPECT_TRUE( outer.deleteElement( 0 ) );
    EXPECT_EQ( contents( *outer.getElement( 0 ) ), ( std::vector<int>{ 5, 6, 7 } ) );
    EXPECT_TRUE( outer.deleteStartElements( 1 ) );
    EXPECT_EQ( contents( *outer.getElement( 0 ) ), ( std::vector<int>{ 1, 2 } ) );
    }


namespace {

// The shape of the live world's records that vectors hold by value: member vectors copied
// element by element, raw pointers copied as pointers, and a destructor that frees only the
// member vectors' storage (what the pointers reach belongs to the record's owner).
struct PersonRecord {
    int id;
    char *name;
    int *containedIDs;
    SimpleVector<int> lineage;
    SimpleVector<char *> pendingMessages;
    SimpleVector<int> clothingContained[2];

    // Only the member vectors are set up here; make fills in the id and the two pointers.
    PersonRecord()
            : lineage( 2 ), pendingMessages( 2 ) {
        }

    // The member vectors are copied in depth while name and containedIDs are copied as addresses,
    // so each copy of a record reaches the same string and array.
    PersonRecord(const PersonRecord &inOther)
            : id( inOther.id ),
              name( inOther.name ),
              containedIDs( inOther.containedIDs ),
              lineage( inOther.lineage ),
              pendingMessages( inOther.pendingMessages ) {
        // Array members are default-constructed first and then filled by assignment, which works
        // because the vector's assignment copies the elements.
        for( int i = 0; i < 2; i++ ) {
            clothingContained[i] = inOther.clothingContained[i];
            }
        }

    PersonRecord &operator=(const PersonRecord &inOther) {
        id = inOther.id;
        name = inOther.name;
        containedIDs = inOther.containedIDs;
        lineage = inOther.lineage;
        pendingMessages = inOther.pendingMessages;
        for( int i = 0; i < 2; i++ ) {
            clothingContained[i] = inOther.clothingContained[i];
            }
        return *this;
        }
};

// The strings and arrays the records point to, owned here as the live world owns them.
struct PersonOwner {
    std::vector<char *> names;
    std::vector<int *> contained;

    PersonRecord make(int inID) {
        PersonRecord p;
        p.id = inID;
        // Room for "person" and any int.
        p.name = new char[18];
        // The 18 bytes are 6 for the word, up to 11 for a 32-bit int with its sign, and 1 for the
        // terminator.
        snprintf( p.name, 18, "person%d", inID );
        names.push_back( p.name );
        p.containedIDs = new int[3] { inID, inID + 1, inID + 2 };
        contained.push_back( p.containedIDs );
        // The length and the last entry both depend on the id: id 2 gets 100, 101, 102. A record
        // that ended up with another's lineage would therefore show.
        for( int i = 0; i <= inID; i++ ) {
            p.lineage.push_back( 100 + i );
            }
        // The message is the same pointer as name, so freeing strings through pendingMessages
        // would delete it a second time in the owner.
        p.pendingMessages.push_back( p.name );
        p.clothingContained[1].push_back( inID * 10 );
        return p;
        }

    ~PersonOwner() {
        for( char *n : names ) {
            delete [] n;
            }
        for( int *c : contained ) {
            delete [] c;
            }
        }
};

}


TEST(SimpleVector, RecordsWithMemberVectorsAreValuesAndTheirPointersStayShared) {
    // Declared before the vectors, the owner is destroyed after them.
    PersonOwner owner;
    SimpleVector<PersonRecord> people;
    for( int i = 0; i < 9; i++ ) {
        people.push_back( owner.make( i ) );
        }
    // Starting from 0 to 8, inserting 20 at index 3 and 30 at the front gives 30, 0, 1, 2, 20, 3,
    // 4 and so on. Deleting index 5 drops id 3, and the swap exchanges 30 with 1.
    people.push_middle( owner.make( 20 ), 3 );
    people.push_front( owner.make( 30 ) );
    EXPECT_TRUE( people.deleteElement( 5 ) );
    people.swap( 0, 2 );

    std::vector<int> ids;
    for( int i = 0; i < people.size(); i++ ) {
        ids.push_back( people.getElement( i )->id );
        }
    EXPECT_EQ( ids, ( std::vector<int>{ 1, 0, 30, 2, 20, 4, 5, 6, 7, 8 } ) );

    // Every record still carries its own lineage after growth and shifting, and its pointers
    // still reach what the owner made.
    for( int i = 0; i < people.size(); i++ ) {
        PersonRecord *p = people.getElement( i );
        SCOPED_TRACE( p->id );
        ASSERT_EQ( p->lineage.size(), p->id + 1 );
        EXPECT_EQ( p->lineage.getElementDirect( p->id ), 100 + p->id );
        EXPECT_EQ( p->clothingContained[1].getElementDirect( 0 ), p->id * 10 );
        EXPECT_EQ( p->containedIDs[2], p->id + 2 );
        EXPECT_EQ( p->pendingMessages.getElementDirect( 0 ), p->name );
        }

    SimpleVector<PersonRecord> copy = people;
    SimpleVector<PersonRecord> assigned;
    // The target already holds a record, so the assignment has to replace existing contents and
    // not just fill an empty vector.
    assigned.push_back( owner.make( 40 ) );
    assigned = people;

    // Index 3 holds id 2, whose lineage has 3 entries. This copy is taken before the push below,
    // so it must still have 3 afterwards while the element in copy has 4.
    PersonRecord fromCopy = copy.getElementDirect( 3 );
    copy.getElement( 3 )->lineage.push_back( -1 );
    assigned.getElement( 3 )->clothingContained[1].deleteAll();
    EXPECT_EQ( people.getElement( 3 )->lineage.size(), 3 );
    EXPECT_EQ( people.getElement( 3 )->clothingContained[1].size(), 1 );
    EXPECT_EQ( fromCopy.lineage.size(), 3 );
    EXPECT_EQ( copy.getElement( 3 )->lineage.size(), 4 );

    // Shallow: a name changed through one copy is seen through all of them.
    copy.getElement( 3 )->name[0] = 'P';
    EXPECT_STREQ( people.getElement( 3 )->name, "Person2" );
    EXPECT_EQ( assigned.getElement( 3 )->name, people.getElement( 3 )->name );

    people.deleteAll();
    EXPECT_EQ( people.size(), 0 );
    // The owner's strings outlive every vector that held them (a use after free would fail
    // here under the address sanitizer).
    EXPECT_STREQ( copy.getElement( 3 )->name, "Person2" );
    }

TEST(SimpleVector, SwapContentsExchangesElementsAndCapacity) {
    SimpleVector<int> a;
    // Starting from 0 slots makes b differ from a in capacity as well as in contents.
    SimpleVector<int> b(0);
    for (int i = 0; i < 5; i++) {
        a.push_back(i);
    }
    a.swapContents(b);
    EXPECT_EQ(a.size(), 0);
    ASSERT_EQ(b.size(), 5);
    EXPECT_EQ(b.getElementDirect(4), 4);
    // Each keeps the other's starting capacity: deleteAll shrinks b back to 0 slots and a still
    // takes elements.
    b.deleteAll();
    a.push_back(9);
    EXPECT_EQ(a.getElementDirect(0), 9);
    SimpleVector<SimpleVector<int>> outer;
    // The outer vector stores a copy of a, so the swap below has to carry over an element that
    // owns an array itself.
    outer.push_back(a);
    SimpleVector<SimpleVector<int>> other;
    outer.swapContents(other);
    ASSERT_EQ(other.size(), 1);
    EXPECT_EQ(other.getElement(0)->getElementDirect(0), 9);
}
