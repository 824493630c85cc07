#ifndef TANDREL_GAMESOURCE_OBJECTFILE_H
#define TANDREL_GAMESOURCE_OBJECTFILE_H

#include "gameSource/content/objectBank.h"

// The object file format: lines split at "\n" (a carriage return stays part of its line),
// read in a fixed order, optional lines recognised by the key they contain, and the writer's
// form of every line.

// A record from the text of one object file, with every description tag applied; NULL for a
// file of 13 lines or fewer, or one that is refused with a printed line: an id outside 0 to
// objectIDLimit - 1, or a negative slot or sprite count or one above the lines left. Slot and
// sprite parents that name no sprite of the object become -1 with a printed line, and biome
// numbers outside 0 to objectBiomeCap are dropped. Free it with deleteObjectRecord.
ObjectRecord *readObjectFile(const char *inText);

// The file text of a record in the writer's form, with inBiomes as the biome text; no final
// line end. The caller frees it.
char *writeObjectFile(ObjectRecord *inR, const char *inBiomes);

// Frees the record with every array and sound usage it owns.
void deleteObjectRecord(ObjectRecord *inR);

// Splits the biome text at "," into biomes and numBiomes (replacing what was there). A part
// that is not a number counts as biome 0.
void fillObjectBiomeFromString(ObjectRecord *inR, const char *inBiomes);

// Sets the entries listed in a line "name=i,j,..." that lie in 0 to inArraySize - 1; a line
// without the name or without '=' prints a line and sets nothing.
void sparseCommaLineToBoolArray(const char *inExpectedName, const char *inLine, char *inArray,
                                int inArraySize);
// "name=i,j,..." of the set entries, "name=-1" when none is set. The caller frees it.
char *boolArrayToSparseCommaString(const char *inName, const char *inArray, int inArraySize);

#endif
