#include "brassLoom/game/platforms/SDL/startUp.h"

// The process entry: what the platform's start-up layer does (standard streams into files
// beside the program), then the shell's start-up, which runs the game and ends the process.
int main(int inNumArgs, char **inArgs) {
    redirectStandardStreams();
    return mainFunction(inNumArgs, inArgs);
}
