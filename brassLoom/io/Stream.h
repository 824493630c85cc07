#ifndef BRASSLOOM_IO_STREAM_H
#define BRASSLOOM_IO_STREAM_H

// Base of every byte stream: holds the message of the last failure.
class Stream {
    public:
        Stream();
        virtual ~Stream();

        Stream(const Stream &) = delete;
        Stream &operator=(const Stream &) = delete;

        // The message of the last failure, or NULL. The stream keeps it; valid until the next
        // failure or the stream's end.
        const char *getLastError() const { return mLastError; }

    protected:
        char *mLastError;

        // Frees the previous message and takes ownership of inString (made with new [], may
        // be NULL).
        void setNewLastError(char *inString);

        // The same with a copy of inString.
        void setNewLastErrorConst(const char *inString);
};

#endif
