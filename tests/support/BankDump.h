#ifndef TANDREL_TESTS_SUPPORT_BANKDUMP_H
#define TANDREL_TESTS_SUPPORT_BANKDUMP_H

#include <string>

// The state of every content bank written as stable text, so that two loads of one game folder
// can be compared byte for byte: a change that should leave the banks as they were (a faster
// reader, an index, fewer allocations) must leave this text unchanged.
//
// Written: sprite records with their hit maps, sound records, object records with every field
// and every array, the object bank's id lists, categories and the reverse map, every
// transition in record order with all fields, the uses and produces list of every id in order
// (rules by record number), and the depth and human-made maps. Floats are written with 9 and
// doubles with 17 significant digits, so equal text means equal values.

// Loads the banks from the working folder in the game's order: sprites (needs a GL context),
// sounds, objects, categories, transitions, every generation switch on, as the client does.
// Sprites and sounds are skipped when their flag is off.
void loadContentBanks(bool inSprites, bool inSounds);

// Frees what loadContentBanks loaded.
void freeContentBanks(bool inSprites, bool inSounds);

// The text of the banks as they are now.
std::string dumpContentBanks();

struct ObjectRecord;
struct TransRecord;

// The text of one record, as in the bank's text (for comparing readers).
std::string dumpObjectRecord(const ObjectRecord *inRecord);
std::string dumpTransRecord(const TransRecord *inRecord);

#endif
