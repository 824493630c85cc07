#ifndef GAMESOURCE_POSTUPDATE_H
#define GAMESOURCE_POSTUPDATE_H

// Finishes a self-update: removes the files listed in "postRemoveList.txt", one relative
// file name per line, which the update could not remove while the program ran. The list
// comes from downloaded update bundles, so empty, absolute and ".." lines are skipped
// with a printed line. The list itself is deleted once every listed file is gone.
void postUpdate();

#endif
