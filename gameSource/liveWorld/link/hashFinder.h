#ifndef GAMESOURCE_LIVEWORLD_LINK_HASHFINDER_H
#define GAMESOURCE_LIVEWORLD_LINK_HASHFINDER_H

// The "#"s that end the world server's messages, found many at a time. Looking for each one
// alone costs a search that starts, runs a few blocks and stops on a guess it got wrong, once
// a message; here a pass records the places of many, 64 bytes a step with no branch on what
// they hold, and each message then takes its place from the list. The pass runs over each
// chunk the link reads while its bytes are still in the cache, and otherwise (the list was
// full, or the bytes moved) over the bytes past those already looked at when a place is asked.
//
// The finder keeps offsets into one buffer of the caller's; bytes at or past the end given
// may arrive later, bytes before it must not change while a place is kept, except the "#"s
// already found (the link writes its NULs over them). When the bytes move, forget().
class HashFinder {
    public:
        // The offset of the first "#" at or after inFrom, before inEnd, or -1. inFrom never
        // goes back between two forget() calls.
        inline int find(const unsigned char *inBuffer, int inFrom, int inEnd);

        // The bytes from inFrom to inEnd have just arrived: their places are recorded now
        // when the list reaches up to them and has room.
        void noteArrived(const unsigned char *inBuffer, int inFrom, int inEnd);

        void forget() {
            mNext = 0;
            mCount = 0;
            mLookedTo = 0;
        }

    private:
        // A fresh list of the places from inFrom on, at least one step's worth of bytes before
        // inEnd.
        void look(const unsigned char *inBuffer, int inFrom, int inEnd);
        // Adds the places from inFrom on while the list has room.
        void record(const unsigned char *inBuffer, int inFrom, int inEnd);

        // Room for a megabyte read of messages of 128 bytes or more.
        static const int kPlaces = 8192;
        // A step of 64 bytes may add as many places; two more take the writes that a step
        // makes without a branch and does not count.
        static const int kRoom = kPlaces + 64 + 2;
        int mPlaces[kRoom];
        // mPlaces[mNext..mCount) hold, in order, every "#" from where the last look began to
        // mLookedTo.
        int mNext = 0;
        int mCount = 0;
        int mLookedTo = 0;
};

inline int HashFinder::find(const unsigned char *inBuffer, int inFrom, int inEnd) {
    while (true) {
        while (mNext < mCount) {
            int at = mPlaces[mNext];
            if (at >= inFrom) {
                return at < inEnd ? at : -1;
            }
            mNext++;
        }
        int start = inFrom > mLookedTo ? inFrom : mLookedTo;
        if (start >= inEnd) {
            return -1;
        }
        look(inBuffer, start, inEnd);
    }
}

#endif
