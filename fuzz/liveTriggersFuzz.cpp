// The live animation trigger script: the input is the whole "liveTriggers.txt", read and then
// played press by press. Every message sent holds exactly one "#", at its end.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "brassLoom/io/file/File.h"
#include "brassLoom/util/SettingsManager.h"
#include "fuzzSupport.h"
#include "gameSource/liveWorld/people/liveTriggers.h"

namespace {

char folderName[64] = "";
char settingsPath[96] = "";
char settingPath[160] = "";
char scriptPath[128] = "";

void removeFolder() {
    remove(settingPath);
    remove(scriptPath);
    rmdir(settingsPath);
    rmdir(folderName);
}

void prepareFolder() {
    snprintf(folderName, sizeof(folderName), "/tmp/liveTriggersFuzzXXXXXX");
    if (mkdtemp(folderName) == NULL) {
        abort();
    }
    snprintf(settingsPath, sizeof(settingsPath), "%s/settings", folderName);
    snprintf(settingPath, sizeof(settingPath), "%s/enableLiveTriggers.ini", settingsPath);
    snprintf(scriptPath, sizeof(scriptPath), "%s/liveTriggers.txt", folderName);
    File settings(NULL, settingsPath);
    settings.makeDirectory();
    SettingsManager::setDirectoryName(settingsPath);
    SettingsManager::setSetting("enableLiveTriggers", 1);
    atexit(removeFolder);
}

void checkMessage(const char *inMessage) {
    const char *end = strchr(inMessage, '#');
    if (end == NULL || end[1] != '\0') {
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (folderName[0] == '\0') {
        prepareFolder();
    }
    if (inSize > (size_t)1 << 14) {
        return 0;
    }
    FILE *f = fopen(scriptPath, "wb");
    if (f == NULL || fwrite(inData, 1, inSize, f) != inSize || fclose(f) != 0) {
        abort();
    }
    // The script is read from the working folder; the fuzzer's own paths are relative to the
    // folder it started in.
    char here[4096];
    if (getcwd(here, sizeof(here)) == NULL || chdir(folderName) != 0) {
        abort();
    }
    initLiveTriggers();
    if (chdir(here) != 0) {
        abort();
    }
    LiveTriggerLink link{[]() { return true; }, checkMessage};
    for (int press = 0; press < 64 && anyLiveTriggersLeft(); press++) {
        registerTriggerKeyCommand('`', link);
        char isNew = false;
        for (int frame = 0; frame < 4; frame++) {
            stepLiveTriggers(&isNew);
        }
    }
    registerTriggerKeyCommand('`', link);
    freeLiveTriggers();
    return 0;
}
