#ifndef GAMESOURCE_POSTUPDATE_H
#define GAMESOURCE_POSTUPDATE_H

// Finishes a self-update: removes the backups listed in "postRemoveList.txt", one relative
// file name per line, which the update could not remove while the program ran. The list
// comes from downloaded update bundles, so only names that pass the update's name check and
// end in ".bak" are removed; lines holding a zero byte, other names and names that pass
// through a symbolic link are skipped with a printed line. The list itself is deleted once every accepted name is gone.
void postUpdate();

#endif
