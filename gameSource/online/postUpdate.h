#ifndef GAMESOURCE_POSTUPDATE_H
#define GAMESOURCE_POSTUPDATE_H

// Finishes a self-update: removes the files listed in "postRemoveList.txt", one relative
// file name per line, which the update could not remove while the program ran. The list
// comes from downloaded update bundles, so empty and absolute lines, lines with a ".." step,
// lines holding a zero byte and names that pass through a symbolic link are skipped with a
// printed line. The list itself is deleted once every accepted name is gone.
void postUpdate();

#endif
