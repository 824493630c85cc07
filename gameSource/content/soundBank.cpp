/*
 * Loads sounds and their reverb copies, plays them by id or usage, and turns recordings into new
 * sounds. Loading is split up: initSoundBankStart opens the two folder caches, repeated
 * initSoundBankStep calls read the sounds, build the id map, make missing reverb copies and read
 * the reverbs until 1 is returned, and initSoundBankFinish releases what only loading needed. From
 * then on idMap owns the records. Live uses are counted per sound, and one whose count falls to
 * zero leaves memory unless an object or animation still names it.
 */
#include "gameSource/content/soundBank.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "brassLoom/game/platforms/SDL/asyncFileReads.h"
#include "brassLoom/io/file/Directory.h"
#include "brassLoom/io/file/File.h"
#include "brassLoom/sound/convolution.h"
#include "brassLoom/sound/formats/aiff.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/binCacheReadAhead.h"
#include "gameSource/content/binFolderCache.h"
#include "gameSource/content/objectQueries.h"

namespace {

// Owns the sounds only while their files are being read; buildIDMap hands them to idMap and
// empties the list.
SimpleVector<SoundRecord *> records;
SoundRecord **idMap = NULL;
// Ids from 0 to mapSize - 1 may be looked up, and entries without a sound are NULL.
int mapSize = 0;
int maxID = 0;

// Sounds whose file reads have been started. deleteSoundFromBank leaves a sound alone while it is
// listed here.
SimpleVector<SoundLoadingRecord> loadingSounds;
SimpleVector<int> loadedSounds;

double soundEffectsLoudness = 1.0;
bool soundEffectsOff = false;
int sampleRate = 44100;
double playedSoundVolumeScale = 1.0;

// The -1 sizes mark a convolution without a response; convolveNormalised tests for them and then
// returns a plain copy.
MultiConvolution makeEmptyConvolution() {
    MultiConvolution c = MultiConvolution();
    c.savedNumWindowsB = -1;
    c.savedNumSamplesB = -1;
    return c;
}
// Has to stay above the two convolutions copied from it, because globals of one source file are
// initialised in the order they are declared.
const MultiConvolution emptyConvolution = makeEmptyConvolution();
MultiConvolution reverbConvolution = emptyConvolution;
MultiConvolution eqConvolution = emptyConvolution;
bool reverbDisabled = false;

// Ids found at start without a file in reverbCache, worked off one per step through
// nextReverbToRegenerate.
SimpleVector<int> reverbsToRegenerate;
int nextReverbToRegenerate = 0;
File *reverbFolder = NULL;

const BinFolderCache emptyCache = BinFolderCache();
BinFolderCache soundCache = emptyCache;
BinFolderCache reverbCache = emptyCache;
// Each opened cache read ahead and inflated on worker threads, from its first read until the
// cache is replaced or freed.
BinCacheReadAhead *soundAhead = NULL;
BinCacheReadAhead *reverbAhead = NULL;
int currentSoundFile = 0;
int currentReverbFile = 0;
bool soundFilesDone = false;
bool reverbFilesReported = false;
int numReverbsLoaded = 0;

const double maxAudibleDistance = 16.0;
const double minFadeStartDistance = 1.5;

char *loadingFailureFileName = NULL;


bool isAllowedID(int inID) {
    return inID >= 0 && inID <= maxAllowedSoundID;
}

// The id at the start of a file name, 0 when it starts with no number.
int idFromFileName(const char *inName) {
    int id = 0;
    // Leading zeros vanish here: "05.aiff" and "5.aiff" both give 5, and buildIDMap has to settle
    // such pairs.
    sscanf(inName, "%d.aiff", &id);
    return id;
}

char *aiffName(int inID) {
    return autoSprintf("%d.aiff", inID);
}

// The entry of a content folder; it need not exist.
File *folderEntry(const char *inFolder, const char *inName) {
    return new File(new Path(inFolder), inName);
}

bool isFolder(const char *inFolder) {
    File f(NULL, inFolder);
    return f.isDirectory();
}

// The samples of a mono 16-bit AIFF file, or NULL.
int16_t *readAIFFFile(File *inFile, int *outNumSamples) {
    if (!inFile->exists()) {
        return NULL;
    }
    int numBytes;
    unsigned char *data = inFile->readFileContents(&numBytes, false);
    if (data == NULL) {
        return NULL;
    }
    int16_t *samples = readMono16AIFFData(data, numBytes, outNumSamples, NULL);
    delete [] data;
    return samples;
}

double *toDoubles(const int16_t *inSamples, int inNumSamples) {
    double *values = new double[inNumSamples];
    for (int i = 0; i < inNumSamples; i++) {
        // Maps the 16-bit range onto -1 up to just below 1: -32768 becomes -1 and 16384 becomes
        // 0.5.
        values[i] = inSamples[i] / 32768.0;
    }
    return values;
}

// Prepares a convolution with the impulse response in the game folder; false when it is
// missing or does not read.
bool prepareImpulseResponse(const char *inFileName, MultiConvolution *outConvolution) {
    File file(NULL, inFileName);
    int numSamples;
    int16_t *samples = readAIFFFile(&file, &numSamples);
    if (samples == NULL) {
        return false;
    }
    double *values = toDoubles(samples, numSamples);
    delete [] samples;
    *outConvolution = startMultiConvolution(values, numSamples);
    delete [] values;
    return true;
}

// The signal convolved with the response and scaled so that its peak is 32767; a plain copy
// when no response was prepared. A new array of *outNumSamples samples.
int16_t *convolveNormalised(MultiConvolution inConvolution, const int16_t *inSamples,
                            int inNumSamples, int *outNumSamples) {
    if (inConvolution.savedNumSamplesB < 0) {
        int16_t *copy = new int16_t[inNumSamples];
        memcpy(copy, inSamples, sizeof(int16_t) * inNumSamples);
        *outNumSamples = inNumSamples;
        return copy;
    }

    double *values = toDoubles(inSamples, inNumSamples);
    // The response rings on after the signal ends, so the result is longer than the input: 1000
    // samples with a response of 500 give 1500.
    int numOut = inNumSamples + inConvolution.savedNumSamplesB;
    double *wet = new double[numOut];
    for (int i = 0; i < numOut; i++) {
        wet[i] = 0;
    }
    multiConvolve(inConvolution, values, inNumSamples, wet);
    delete [] values;

    double largest = 0;
    double mostNegative = 0;
    for (int i = 0; i < numOut; i++) {
        if (wet[i] > largest) {
            largest = wet[i];
        }
        if (wet[i] < mostNegative) {
            mostNegative = wet[i];
        }
    }
    // The larger swing in either direction. With extremes 0.5 and -2 the peak is 2 and the scale
    // 0.5, so the sample at -2 becomes -32767 and neither side leaves the 16-bit range.
    double peak = largest > -mostNegative ? largest : -mostNegative;
    // A silent sound stays silent rather than dividing by zero.
    double scale = peak > 0 ? 1.0 / peak : 0;

    int16_t *out = new int16_t[numOut];
    for (int i = 0; i < numOut; i++) {
        out[i] = (int16_t)lrint(wet[i] * scale * 32767);
    }
    delete [] wet;
    *outNumSamples = numOut;
    return out;
}

bool writeAIFFFile(File *inFile, const int16_t *inSamples, int inNumSamples) {
    int headerLength;
    unsigned char *header = getAIFFHeader(1, 16, sampleRate, inNumSamples, &headerLength);
    if (header == NULL) {
        return false;
    }
    int total = headerLength + 2 * inNumSamples;
    unsigned char *bytes = new unsigned char[total];
    memcpy(bytes, header, headerLength);
    delete [] header;
    for (int i = 0; i < inNumSamples; i++) {
        // AIFF stores samples with the high byte first, whatever the machine's own order. As an
        // unsigned value -2 is 0xFFFE and is written as FF, then FE.
        uint16_t v = (uint16_t)inSamples[i];
        bytes[headerLength + 2 * i] = (unsigned char)(v >> 8);
        bytes[headerLength + 2 * i + 1] = (unsigned char)(v & 0xFF);
    }
    bool written = inFile->writeToFile(bytes, total);
    delete [] bytes;
    if (!written) {
        char *path = inFile->getFullFileName();
        printf("Failed to write sound file %s\n", path);
        delete [] path;
    }
    return written;
}

void makeReverbCopy(int inID) {
    char *name = aiffName(inID);
    File *reverbFile = folderEntry("reverbCache", name);

    // An existing copy is kept, so the costly convolution runs only for sounds that lack one.
    if (!reverbFile->exists()) {
        int16_t *samples = NULL;
        int numSamples = 0;
        if (isFolder("sounds")) {
            File *soundFile = folderEntry("sounds", name);
            samples = readAIFFFile(soundFile, &numSamples);
            delete soundFile;
        }
        if (samples == NULL) {
            printf("Failed to read file from sounds folder %s\n", name);
        }
        else {
            int numWet;
            int16_t *wet = convolveNormalised(reverbConvolution, samples, numSamples, &numWet);
            writeAIFFFile(reverbFile, wet, numWet);
            delete [] wet;
            delete [] samples;
        }
    }
    delete reverbFile;
    delete [] name;
}

void listMissingReverbs() {
    File soundsFolder(NULL, "sounds");
    int numFiles;
    File **files = soundsFolder.getChildFiles(&numFiles);
    for (int i = 0; i < numFiles; i++) {
        char *name = files[i]->getFileName();
        if (strstr(name, ".aiff") != NULL) {
            int id = idFromFileName(name);
            // The copy is looked up under a name rebuilt from the id, the same name makeReverbCopy
            // writes, so "05.aiff" is paired with "5.aiff".
            char *reverbName = aiffName(id);
            File *reverbFile = folderEntry("reverbCache", reverbName);
            if (isAllowedID(id) && !reverbFile->exists()) {
                reverbsToRegenerate.push_back(id);
            }
            delete reverbFile;
            delete [] reverbName;
        }
        delete [] name;
        delete files[i];
    }
    delete [] files;
}

// Whether the named file of the folder reads as a sound (the cache is then not to blame for a
// record of it that does not).
bool folderFileParses(const char *inFolder, const char *inName) {
    File *f = folderEntry(inFolder, inName);
    int numSamples = 0;
    int16_t *samples = readAIFFFile(f, &numSamples);
    delete f;
    delete [] samples;
    return samples != NULL;
}

bool isAIFFName(const char *inName) {
    return strstr(inName, ".aiff") != NULL;
}

// After dropReadAhead the next call makes a new reader from the cache passed in. That is how
// reading goes on after a rebuild.
BinCacheReadAhead *readAheadOf(BinCacheReadAhead **ioAhead, BinFolderCache inCache) {
    if (*ioAhead == NULL) {
        *ioAhead = new BinCacheReadAhead(inCache, isAIFFName);
    }
    return *ioAhead;
}

// Must run before the cache is freed or replaced, because the reader works on that cache from
// other threads. Deleting NULL does nothing, so it may be called when no reader exists.
void dropReadAhead(BinCacheReadAhead **ioAhead) {
    delete *ioAhead;
    *ioAhead = NULL;
}

// The samples of the next file of a cache, or NULL; the contents are always taken so that
// the cache stays in step. *outID gets the id from the name. *outDamaged becomes true when
// the cache file itself is at fault: a name or record that cannot be read or inflated, or a
// record that does not parse while the folder's file does.
int16_t *readNextCachedSound(BinFolderCache inCache, BinCacheReadAhead *inAhead,
                             const char *inFolder, int inFileNumber, int *outID,
                             int *outNumSamples, bool *outDamaged) {
    *outDamaged = false;
    char *name = inAhead->getFileName(inFileNumber);
    // A cache that is being rebuilt is not blamed for a failure, which keeps one rebuild from
    // setting off another.
    if (name == NULL) {
        *outDamaged = !inCache.rebuilding;
        return NULL;
    }
    int16_t *samples = NULL;
    if (isAIFFName(name)) {
        *outID = idFromFileName(name);
        int length;
        unsigned char *data = inAhead->getFileContents(&length);
        if (data == NULL) {
            *outDamaged = !inCache.rebuilding;
        }
        else {
            // The contents have been taken by now, so skipping the file still leaves the reader at
            // the next record.
            if (!isAllowedID(*outID)) {
                printf("Skipping sound file %s: id outside 0 to %d\n", name,
                       maxAllowedSoundID);
            }
            else {
                samples = readMono16AIFFData(data, length, outNumSamples, NULL);
                if (samples == NULL && !inCache.rebuilding) {
                    *outDamaged = folderFileParses(inFolder, name);
                }
            }
            delete [] data;
        }
    }
    delete [] name;
    return samples;
}

// Number of entries of the folder that its binary cache must hold.
int countCachedEntries(const char *inFolder) {
    File folder(NULL, inFolder);
    int numFiles = 0;
    File **files = folder.getChildFiles(&numFiles);
    int count = 0;
    for (int i = 0; i < numFiles; i++) {
        char *name = files[i]->getFileName();
        // Has to select the same names as the ".aiff" filter given to initBinFolderCache. If the
        // two differed, the counts would disagree and the cache would be rebuilt needlessly.
        if (strstr(name, ".aiff") != NULL) {
            count++;
        }
        delete [] name;
        delete files[i];
    }
    delete [] files;
    return count;
}

// Deletes the folder's binary cache files and opens the cache again, which then rebuilds.
BinFolderCache rebuildCache(BinFolderCache inCache, const char *inFolder) {
    // The old cache is closed before its files are deleted. The handle passed in is dead
    // afterwards, so callers store the returned one in its place.
    freeBinFolderCache(inCache);
    File folder(NULL, inFolder);
    clearAllBinCacheFiles(&folder);
    char rebuilding;
    return initBinFolderCache(inFolder, ".aiff", &rebuilding);
}

// Opens the folder's binary cache; one whose count disagrees with the folder is rebuilt.
BinFolderCache openSoundCache(const char *inFolder, char *outRebuilding) {
    BinFolderCache c = initBinFolderCache(inFolder, ".aiff", outRebuilding);
    if (*outRebuilding) {
        return c;
    }
    int numInFolder = countCachedEntries(inFolder);
    // Notices files added to or removed from the folder since the cache was written. A file whose
    // contents changed while the count stayed the same is not detected here.
    if (c.numFiles != numInFolder) {
        printf("Binary cache of the %s folder holds %d files but the folder %d, rebuilding\n",
               inFolder, c.numFiles, numInFolder);
        *outRebuilding = true;
        return rebuildCache(c, inFolder);
    }
    return c;
}

void freeRecord(SoundRecord *inRecord) {
    freeSoundSprite(inRecord->sound);
    freeSoundSprite(inRecord->reverbSound);
    delete inRecord;
}

// Drops the sounds read so far and reads them again through a rebuilt cache.
void restartSoundFiles() {
    // The second pass makes a record for each file again. If the old ones stayed, buildIDMap would
    // see their ids twice.
    for (int i = 0; i < records.size(); i++) {
        freeRecord(records.getElementDirect(i));
    }
    records.deleteAll();
    maxID = 0;
    currentSoundFile = 0;
    dropReadAhead(&soundAhead);
    soundCache = rebuildCache(soundCache, "sounds");
}

// Loads the next sound file; false when the cache turned out damaged, in which case it is
// rebuilt and the sound files are read again from the first.
bool loadNextSoundFile() {
    int id = 0;
    int numSamples;
    bool damaged;
    int16_t *samples =
        readNextCachedSound(soundCache, readAheadOf(&soundAhead, soundCache), "sounds",
                            currentSoundFile, &id, &numSamples, &damaged);
    if (damaged) {
        printf("Record %d of the sounds folder's binary cache is damaged, rebuilding it\n",
               currentSoundFile);
        restartSoundFiles();
        return false;
    }
    // A file that gave no sound still counts as handled, so that the caller moves on to the next
    // one.
    if (samples == NULL) {
        return true;
    }
    SoundRecord *r = new SoundRecord;
    r->id = id;
    r->sound = setSoundSprite(samples, numSamples);
    r->reverbSound = NULL;
    r->loading = false;
    r->numStepsUnused = 0;
    r->liveUseageCount = 0;
    delete [] samples;
    records.push_back(r);
    if (id > maxID) {
        maxID = id;
    }
    return true;
}

// inNewSize must not be below mapSize, since entries beyond it would be lost. New entries start as
// NULL, and the records themselves are not copied.
void growIDMap(int inNewSize) {
    SoundRecord **newMap = new SoundRecord *[inNewSize];
    for (int i = 0; i < inNewSize; i++) {
        newMap[i] = i < mapSize ? idMap[i] : NULL;
    }
    delete [] idMap;
    idMap = newMap;
    mapSize = inNewSize;
}

void buildIDMap() {
    delete [] idMap;
    idMap = NULL;
    mapSize = 0;
    // Sized by the largest id, not by the number of sounds: ids 3 and 900 need 901 entries. With
    // no sounds there is still one entry, for id 0.
    growIDMap(maxID + 1);
    for (int i = 0; i < records.size(); i++) {
        SoundRecord *r = records.getElementDirect(i);
        if (idMap[r->id] != NULL) {
            // Two names for one id ("5.aiff", "05.aiff"): the later file wins.
            printf("Sound id %d appears twice in sounds folder, using the later file\n", r->id);
            freeRecord(idMap[r->id]);
        }
        idMap[r->id] = r;
    }
    printf("Loaded %d sound IDs from sounds folder\n", records.size());
    // Empties only the list; the records now belong to idMap.
    records.deleteAll();
}

// Loads the next reverb file; false when the cache turned out damaged, in which case it is
// rebuilt and the reverb files are read again from the first.
bool loadNextReverbFile() {
    int id = -1;
    int numSamples;
    bool damaged;
    int16_t *samples =
        readNextCachedSound(reverbCache, readAheadOf(&reverbAhead, reverbCache), "reverbCache",
                            currentReverbFile, &id, &numSamples, &damaged);
    if (damaged) {
        printf("Record %d of the reverbCache folder's binary cache is damaged, rebuilding it\n",
               currentReverbFile);
        // The reader goes first because rebuildCache frees the cache it reads from. Index and
        // count return to 0 since all reverb files are read again.
        dropReadAhead(&reverbAhead);
        reverbCache = rebuildCache(reverbCache, "reverbCache");
        currentReverbFile = 0;
        numReverbsLoaded = 0;
        return false;
    }
    if (samples == NULL) {
        return true;
    }
    // A reverb is attached to the sound with its id, so the id map must exist before reverbs are
    // read. One without a matching sound is thrown away.
    SoundRecord *r = getSoundRecord(id);
    if (r != NULL) {
        // After a restart the record may still hold the reverb from the first pass, which is
        // released before the new one takes its place.
        freeSoundSprite(r->reverbSound);
        r->reverbSound = setSoundSprite(samples, numSamples);
        numReverbsLoaded++;
    }
    delete [] samples;
    return true;
}

void reopenReverbCache() {
    // The cache opened at start does not include the copies written since. Rebuilding it brings
    // them in and updates numFiles, on which the reverb reading depends.
    dropReadAhead(&reverbAhead);
    reverbCache = rebuildCache(reverbCache, "reverbCache");
}

bool isLoadListed(int inID) {
    for (int i = 0; i < loadingSounds.size(); i++) {
        if (loadingSounds.getElement(i)->soundID == inID) {
            return true;
        }
    }
    return false;
}

// Starts reading the sound and its reverb copy and lists both handles under the sound's id. The
// loading flag keeps markSoundLive from starting the same reads again.
void startLoading(SoundRecord *inRecord) {
    char *name = aiffName(inRecord->id);
    File *soundFile = folderEntry("sounds", name);
    File *reverbFile = folderEntry("reverbCache", name);
    char *soundPath = soundFile->getFullFileName();
    char *reverbPath = reverbFile->getFullFileName();

    SoundLoadingRecord loading;
    loading.soundID = inRecord->id;
    loading.asyncSoundLoadHandle = startAsyncFileRead(soundPath);
    loading.asyncReverbLoadHandle = startAsyncFileRead(reverbPath);
    loadingSounds.push_back(loading);
    inRecord->loading = true;

    delete [] soundPath;
    delete [] reverbPath;
    delete soundFile;
    delete reverbFile;
    delete [] name;
}

void deleteFolderEntry(const char *inFolder, const char *inName) {
    if (!isFolder(inFolder)) {
        return;
    }
    File *f = folderEntry(inFolder, inName);
    if (f->exists()) {
        f->remove();
    }
    delete f;
}

// Trims a recording to where it is loud, with a short linear fade-in before and a longer one
// out after. A new array, or NULL when nothing is loud enough.
int16_t *trimRecording(const int16_t *inSamples, int inNumSamples, int *outNumSamples) {
    // Just under a tenth of 32767, the peak that normalise gives a recording before it is trimmed.
    const int threshold = 3270;
    int start = -1;
    int end = -1;
    for (int i = 0; i < inNumSamples; i++) {
        if (abs(inSamples[i]) >= threshold) {
            if (start == -1) {
                start = i;
            }
            end = i;
        }
    }
    if (start == -1) {
        return NULL;
    }
    // At 44100 samples per second the fades take 44 and 6615 samples, which is 1 ms and 150 ms.
    int fadeIn = sampleRate / 1000;
    int fadeOut = sampleRate * 150 / 1000;
    // Pulls the loud range inwards until both fades fit inside the recording. If that leaves no
    // range at all, as with a recording shorter than the two fades, the result is NULL.
    if (start < fadeIn) {
        start = fadeIn;
    }
    if (end + fadeOut > inNumSamples - 1) {
        end = inNumSamples - 1 - fadeOut;
    }
    if (end < start) {
        return NULL;
    }

    int first = start - fadeIn;
    int last = end + fadeOut;
    // With loud samples from 100 to 5000 at 44100 Hz and enough samples after them, first is 56
    // and last 11615, so 11560 samples are kept.
    int n = last - first + 1;
    int16_t *out = new int16_t[n];
    for (int i = 0; i < n; i++) {
        int s = first + i;
        double gain = 1.0;
        // The gain is 0 at first and climbs to 43/44 just before start at 44100 Hz. After end it
        // falls evenly and reaches 0 at last, so neither edge clicks.
        if (s < start) {
            gain = (double)(s - first) / fadeIn;
        }
        else if (s > end) {
            gain = (double)(last - s) / fadeOut;
        }
        out[i] = (int16_t)lrint(inSamples[s] * gain);
    }
    *outNumSamples = n;
    return out;
}

void normalise(int16_t *inOutSamples, int inNumSamples) {
    int peak = 0;
    for (int i = 0; i < inNumSamples; i++) {
        // The sample is widened to int before abs, so -32768 gives 32768 instead of overflowing.
        int a = abs(inOutSamples[i]);
        if (a > peak) {
            peak = a;
        }
    }
    // A silent recording has nothing to scale and would lead to a division by zero below.
    if (peak == 0) {
        return;
    }
    for (int i = 0; i < inNumSamples; i++) {
        // With a peak of 1000, a sample of -250 becomes -8191.75 and is rounded to -8192. The
        // clamp keeps the result within 16 bits.
        long v = lrint(inOutSamples[i] * 32767.0 / peak);
        inOutSamples[i] = (int16_t)(v > 32767 ? 32767 : (v < -32767 ? -32767 : v));
    }
}

void makeFolder(const char *inName) {
    File f(NULL, inName);
    if (!f.exists()) {
        f.makeDirectory();
    }
}

int readNextSoundNumber() {
    File *numberFile = folderEntry("sounds", "nextSoundNumber.txt");
    // Stays 1 when the number file is missing, cannot be read or does not start with a number.
    int number = 1;
    char *text = numberFile->exists() ? numberFile->readFileContents() : NULL;
    if (text != NULL) {
        sscanf(text, "%d", &number);
        delete [] text;
    }
    delete numberFile;
    return number;
}

}  // namespace


int initSoundBankStart(char *outRebuildingCache) {
    soundEffectsLoudness = SettingsManager::getFloatSetting("soundEffectsLoudness", 1.0f);
    soundEffectsOff = SettingsManager::getIntSetting("soundEffectsOff", 0) != 0;
    // Writes the value back as 0 or 1, whatever number was stored.
    SettingsManager::setSetting("soundEffectsOff", soundEffectsOff ? 1 : 0);
    sampleRate = SettingsManager::getIntSetting("soundSampleRate", 44100);

    maxID = 0;
    currentSoundFile = 0;
    currentReverbFile = 0;
    nextReverbToRegenerate = 0;
    soundFilesDone = false;
    reverbFilesReported = false;
    numReverbsLoaded = 0;

    char soundsRebuilding = false;
    char reverbRebuilding = false;
    // Readers left from an earlier load refer to the old caches, so they go before new ones are
    // opened.
    dropReadAhead(&soundAhead);
    dropReadAhead(&reverbAhead);
    soundCache = openSoundCache("sounds", &soundsRebuilding);
    reverbCache = openSoundCache("reverbCache", &reverbRebuilding);

    // The result is not needed: without this response the convolution stays empty and recordings
    // are stored without equalising.
    prepareImpulseResponse("eqImpulseResponse.aiff", &eqConvolution);

    File impulseFile(NULL, "reverbImpulseResponse.aiff");
    if (impulseFile.exists()) {
        reverbFolder = new File(NULL, "reverbCache");
        if (!reverbFolder->exists()) {
            reverbFolder->makeDirectory();
        }
        if (reverbFolder->isDirectory()) {
            prepareImpulseResponse("reverbImpulseResponse.aiff", &reverbConvolution);
        }
        listMissingReverbs();
    }

    *outRebuildingCache = soundsRebuilding || reverbRebuilding || reverbsToRegenerate.size() > 0;

    // Counted with the caches as they are now. When copies are made, the reverb cache is reopened
    // later and may hold more files, so the work can grow beyond this number.
    return reverbsToRegenerate.size() + soundCache.numFiles + reverbCache.numFiles;
}

// Handles at most one file per call, in a fixed order: sounds, then missing reverb copies, then
// reverbs. Reverbs come last because they need both the id map and the finished copies.
float initSoundBankStep() {
    if (!soundFilesDone) {
        if (currentSoundFile < soundCache.numFiles && loadNextSoundFile()) {
            currentSoundFile++;
        }
        // Checked in the same call that reads the last file, so an empty cache also gets its id
        // map on the first call.
        if (currentSoundFile >= soundCache.numFiles) {
            buildIDMap();
            soundFilesDone = true;
        }
    }
    else if (nextReverbToRegenerate < reverbsToRegenerate.size()) {
        makeReverbCopy(reverbsToRegenerate.getElementDirect(nextReverbToRegenerate));
        nextReverbToRegenerate++;
        // Done once, after the last copy, since each rebuild goes through the whole folder.
        if (nextReverbToRegenerate == reverbsToRegenerate.size()) {
            reopenReverbCache();
        }
    }
    else if (currentReverbFile < reverbCache.numFiles) {
        // On false the index has just been set back to 0 and must not be advanced, or the first
        // file would be skipped.
        if (loadNextReverbFile()) {
            currentReverbFile++;
        }
    }

    bool done = soundFilesDone && nextReverbToRegenerate >= reverbsToRegenerate.size() &&
                currentReverbFile >= reverbCache.numFiles;
    if (done) {
        if (!reverbFilesReported) {
            printf("Loaded %d reverbs from reverbCache folder\n", numReverbsLoaded);
            reverbFilesReported = true;
        }
        return 1.0f;
    }

    // Only reached while files are left, so total is above 0; with nothing to load, the first call
    // already returns 1. The fraction can fall when a damaged cache makes reading start over.
    int total = reverbsToRegenerate.size() + soundCache.numFiles + reverbCache.numFiles;
    int finished = nextReverbToRegenerate + currentSoundFile + currentReverbFile;
    return (float)finished / (float)total;
}

void initSoundBankFinish() {
    // Only making reverb copies at load needs this response. The one for equalising stays until
    // freeSoundBank, because recordings use it later.
    endMultiConvolution(&reverbConvolution);
    dropReadAhead(&soundAhead);
    dropReadAhead(&reverbAhead);
    freeBinFolderCache(soundCache);
    freeBinFolderCache(reverbCache);
    soundCache = emptyCache;
    reverbCache = emptyCache;
    delete reverbFolder;
    reverbFolder = NULL;
    reverbsToRegenerate.deleteAll();
    nextReverbToRegenerate = 0;
}

void freeSoundBank() {
    dropReadAhead(&soundAhead);
    dropReadAhead(&reverbAhead);
    delete [] loadingFailureFileName;
    loadingFailureFileName = NULL;
    endMultiConvolution(&eqConvolution);
    // Sounds are in records before buildIDMap and in idMap after it. Going through both lets the
    // bank be freed halfway through loading as well.
    for (int i = 0; i < mapSize; i++) {
        if (idMap[i] != NULL) {
            freeRecord(idMap[i]);
        }
    }
    delete [] idMap;
    idMap = NULL;
    mapSize = 0;
    maxID = 0;
    for (int i = 0; i < records.size(); i++) {
        freeRecord(records.getElementDirect(i));
    }
    records.deleteAll();
    loadingSounds.deleteAll();
    loadedSounds.deleteAll();
}

void stepSoundBank() {
}

char *getSoundBankLoadFailure() {
    return loadingFailureFileName;
}

int getMaxSoundID() {
    return maxID;
}

SoundRecord *getSoundRecord(int inID) {
    // Before the map is built mapSize is 0, so all ids give NULL.
    if (inID < 0 || inID >= mapSize) {
        return NULL;
    }
    return idMap[inID];
}


void setVolumeScaling(int inMaxSimultaneousSoundEffects, double inMusicHeadroom) {
    // The headroom lowers both each sound's volume and the limit for all sounds together: 0.25 for
    // music leaves 0.75 for effects.
    playedSoundVolumeScale = 1.0 - inMusicHeadroom;
    setMaxTotalSoundSpriteVolume(1.0 - inMusicHeadroom, 0.5);
    // A sound with reverb plays as two sprites, hence twice the number of effects.
    setMaxSimultaneousSoundSprites(2 * inMaxSimultaneousSoundEffects);
}

void setSoundEffectsLoudness(double inLoudness) {
    soundEffectsLoudness = inLoudness;
    SettingsManager::setSetting("soundEffectsLoudness", (float)inLoudness);
}

double getSoundEffectsLoudness() {
    return soundEffectsLoudness;
}

void setSoundEffectsOff(bool inOff) {
    soundEffectsOff = inOff;
    SettingsManager::setSetting("soundEffectsOff", inOff ? 1 : 0);
}

void disableReverb(bool inDisabled) {
    reverbDisabled = inDisabled;
}


bool getVolumeAndPan(doublePair inVectorFromCameraToSoundSource, double *outVolume,
                     double *outPan) {
    double d = length(inVectorFromCameraToSoundSource);
    // The curve is centred at 3.5 and rescaled so that distance 0 gives 1 and 16 gives 0. At 3.5
    // the raw value is 0.5, and (0.5 - 0.037) / (0.889 - 0.037) is about 0.54.
    double m = minFadeStartDistance + 2;
    auto sigmoid = [m](double x) { return 0.5 - 0.5 * (x - m) / (fabs(x - m) + 1); };

    double volume = (sigmoid(d) - sigmoid(maxAudibleDistance)) /
                    (sigmoid(0) - sigmoid(maxAudibleDistance));
    // From distance 16 on the sound is inaudible, and the outputs are left unset. Written as a
    // negated comparison, the test also rejects a value that is not a number.
    if (!(volume > 0)) {
        return false;
    }
    if (volume > 1) {
        volume = 1;
    }

    // Only the horizontal offset, limited to 5 either way, sets the pan: -5 gives 3/16, 0 gives
    // 0.5 and 5 gives 13/16, so a sound does not move fully into one speaker.
    double x = inVectorFromCameraToSoundSource.x;
    if (x < -5) {
        x = -5;
    }
    if (x > 5) {
        x = 5;
    }
    *outVolume = volume;
    *outPan = (x + 5 + 3) / 16;
    return true;
}

void playSound(int inID, double inVolumeTweak, double inStereoPosition, double inReverbMix) {
    if (soundEffectsOff) {
        return;
    }
    SoundRecord *r = getSoundRecord(inID);
    if (r == NULL) {
        return;
    }
    // A sound that is not in memory is skipped this time, and its loading is requested.
    if (r->sound == NULL) {
        markSoundLive(inID);
        return;
    }
    r->numStepsUnused = 0;
    double volume = soundEffectsLoudness * inVolumeTweak * playedSoundVolumeScale;

    if (!reverbDisabled && r->reverbSound != NULL) {
        SoundSpriteHandle handles[2] = {r->sound, r->reverbSound};
        double volumes[2] = {(1 - inReverbMix) * volume, volume};
        double positions[2] = {inStereoPosition, inStereoPosition};
        playSoundSprite(2, handles, volumes, positions);
    }
    else {
        playSoundSprite(r->sound, volume, inStereoPosition);
    }
    markSoundLive(inID);
}

void playSound(SoundUsage inUsage, double inStereoPosition, double inReverbMix) {
    if (inUsage.numSubSounds == 0) {
        return;
    }
    SoundUsagePlay play = playRandom(inUsage);
    playSound(play.id, play.volume, inStereoPosition, inReverbMix);
}

void playSound(SoundUsage inUsage, doublePair inVectorFromCameraToSoundSource) {
    double volume, pan;
    // The empty usage is tested first, and volume and pan are used only after getVolumeAndPan has
    // returned true and set them.
    if (inUsage.numSubSounds == 0 ||
        !getVolumeAndPan(inVectorFromCameraToSoundSource, &volume, &pan)) {
        return;
    }
    // The mix grows as the sound gets fainter: volume 1 gives 0.1, volume 0.5 gives 0.55, and it
    // approaches 1 near the edge of hearing.
    double reverbMix = 0.1 + (1 - 0.1) * (1 - volume);
    SoundUsagePlay play = playRandom(inUsage);
    playSound(play.id, play.volume * volume, pan, reverbMix);
}

void playSound(SoundSpriteHandle inSoundSprite, double inVolumeTweak,
               doublePair inVectorFromCameraToSoundSource) {
    double volume, pan;
    if (!getVolumeAndPan(inVectorFromCameraToSoundSource, &volume, &pan)) {
        return;
    }
    playSoundSprite(inSoundSprite,
                    soundEffectsLoudness * inVolumeTweak * volume * playedSoundVolumeScale, pan);
}


bool markSoundLive(int inID) {
    SoundRecord *r = getSoundRecord(inID);
    // An unknown id counts as ready, so a caller waiting for true is not held up by a sound that
    // does not exist.
    if (r == NULL) {
        return true;
    }
    r->numStepsUnused = 0;
    if (r->sound != NULL) {
        return true;
    }
    if (!r->loading) {
        startLoading(r);
    }
    return false;
}

bool markSoundUsageLive(SoundUsage inUsage) {
    for (int i = 0; i < inUsage.numSubSounds; i++) {
        if (!markSoundLive(inUsage.ids[i])) {
            return false;
        }
    }
    return true;
}

void countLiveUse(int inID) {
    SoundRecord *r = getSoundRecord(inID);
    if (r != NULL) {
        r->liveUseageCount++;
    }
}

void unCountLiveUse(int inID) {
    SoundRecord *r = getSoundRecord(inID);
    if (r == NULL) {
        return;
    }
    r->liveUseageCount--;
    if (r->liveUseageCount <= 0) {
        // Surplus calls must not push the count below zero, because a later countLiveUse would
        // then fail to raise it above zero.
        r->liveUseageCount = 0;
        checkIfSoundStillNeeded(inID);
    }
}

void countLiveUse(SoundUsage inUsage) {
    for (int i = 0; i < inUsage.numSubSounds; i++) {
        countLiveUse(inUsage.ids[i]);
    }
}

void unCountLiveUse(SoundUsage inUsage) {
    for (int i = 0; i < inUsage.numSubSounds; i++) {
        unCountLiveUse(inUsage.ids[i]);
    }
}

void checkIfSoundStillNeeded(int inID) {
    SoundRecord *r = getSoundRecord(inID);
    // The count is tested before the searches below, as isSoundUsedByObject may walk through the
    // whole object bank.
    if (r == NULL || r->liveUseageCount > 0) {
        return;
    }
    if (!isSoundUsedByObject(inID) && !isSoundUsedByAnim(inID)) {
        // Only memory: the installed files stay for the next start.
        deleteSoundFromBank(inID, false);
    }
}

void deleteSoundFromBank(int inID, char inDeleteFiles) {
    // Reads are still listed for this id, so neither its record nor its files are touched.
    if (isLoadListed(inID)) {
        return;
    }
    if (inDeleteFiles) {
        char *name = aiffName(inID);
        deleteFolderEntry("sounds", name);
        deleteFolderEntry("soundsRaw", name);
        deleteFolderEntry("reverbCache", name);
        delete [] name;
    }
    loadedSounds.deleteElementEqualTo(inID);

    SoundRecord *r = getSoundRecord(inID);
    if (r != NULL) {
        freeRecord(r);
        // Clearing the entry makes getSoundRecord return NULL for the id instead of a freed
        // record.
        idMap[inID] = NULL;
    }
}

void printOrphanedSoundReport() {
    int count = 0;
    for (int i = 0; i < mapSize; i++) {
        // Each sound may cost a full walk through the objects, which makes this a report to run on
        // demand rather than during play.
        if (idMap[i] != NULL && !isSoundUsedByObject(i) && !isSoundUsedByAnim(i)) {
            printf("Sound %d orphaned\n", i);
            count++;
        }
    }
    printf("%d sounds found orphaned\n", count);
}


void startRecordingSound() {
    startRecording16BitMonoSound(sampleRate);
}

int stopRecordingSound() {
    int numSamples = 0;
    int16_t *samples = stopRecording16BitMonoSound(&numSamples);
    if (samples == NULL || numSamples == 0) {
        // Deleting NULL does nothing, so one exit covers both a failed and an empty recording.
        delete [] samples;
        return -1;
    }

    // Comes before trimming because the trim threshold is a fixed level; a quiet recording would
    // otherwise be judged too quiet as a whole.
    normalise(samples, numSamples);
    File untrimmedFile(NULL, "untrimmed.aiff");
    writeAIFFFile(&untrimmedFile, samples, numSamples);

    int numTrimmed;
    int16_t *trimmed = trimRecording(samples, numSamples, &numTrimmed);
    delete [] samples;
    if (trimmed == NULL) {
        printf("Recorded sound is too quiet or too short to keep\n");
        return -1;
    }

    makeFolder("sounds");
    makeFolder("soundsRaw");
    int id = readNextSoundNumber();
    if (!isAllowedID(id)) {
        printf("Next sound number %d lies outside 0 to %d\n", id, maxAllowedSoundID);
        delete [] trimmed;
        return -1;
    }

    char *name = aiffName(id);
    File *rawFile = folderEntry("soundsRaw", name);
    // The trimmed recording is kept in soundsRaw before equalising, while the equalised version
    // goes to sounds, the folder that loading reads.
    writeAIFFFile(rawFile, trimmed, numTrimmed);
    delete rawFile;

    int numEq;
    int16_t *equalised = convolveNormalised(eqConvolution, trimmed, numTrimmed, &numEq);
    delete [] trimmed;
    File *soundFile = folderEntry("sounds", name);
    writeAIFFFile(soundFile, equalised, numEq);
    delete soundFile;
    delete [] name;

    // The number moves on only after both files have been handled, so the early returns above
    // leave it free for the next recording.
    File *numberFile = folderEntry("sounds", "nextSoundNumber.txt");
    char *nextText = autoSprintf("%d", id + 1);
    numberFile->writeToFile(nextText);
    delete [] nextText;
    delete numberFile;

    File soundsFolder(NULL, "sounds");
    File reverbCacheFolder(NULL, "reverbCache");
    // Both binary caches were made without the new sound. Deleting them lets the next start build
    // them again from the folders.
    clearAllBinCacheFiles(&soundsFolder);
    clearAllBinCacheFiles(&reverbCacheFolder);

    if (id >= mapSize) {
        growIDMap(id + 1);
    }
    if (id > maxID) {
        maxID = id;
    }
    // A leftover number file can name an id already in use, so the old record is released before
    // its entry is overwritten.
    if (idMap[id] != NULL) {
        freeRecord(idMap[id]);
    }
    SoundRecord *r = new SoundRecord;
    r->id = id;
    r->sound = setSoundSprite(equalised, numEq);
    r->reverbSound = NULL;
    r->loading = false;
    r->numStepsUnused = 0;
    r->liveUseageCount = 0;
    idMap[id] = r;
    delete [] equalised;
    loadedSounds.push_back(id);
    return id;
}
