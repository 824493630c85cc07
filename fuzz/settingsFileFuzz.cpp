// The settings store's readers over one setting file: the input is the whole file, read through
// every getter.
#include <stdlib.h>
#include <unistd.h>

#include "brassLoom/io/file/File.h"
#include "brassLoom/util/SettingsManager.h"
#include "fuzzSupport.h"

namespace {

// An empty folderName means the scratch folder is not made yet. The first input makes it, and
// later ones overwrite the same file.
char folderName[64] = "";
char settingPath[128] = "";
char settingsPath[96] = "";

// Goes from the inside out, because rmdir takes only an empty folder.
void removeFolder() {
    remove(settingPath);
    rmdir(settingsPath);
    rmdir(folderName);
}

void prepareFolder() {
    snprintf(folderName, sizeof(folderName), "/tmp/settingsFileFuzzXXXXXX");
    // mkdtemp writes the final name over the X's in place, so both paths below must be built after
    // it.
    if (mkdtemp(folderName) == NULL) {
        abort();
    }
    snprintf(settingsPath, sizeof(settingsPath), "%s/settings", folderName);
    snprintf(settingPath, sizeof(settingPath), "%s/fuzzed.ini", settingsPath);
    File settings(NULL, settingsPath);
    settings.makeDirectory();
    SettingsManager::setDirectoryName(settingsPath);
    atexit(removeFolder);
}

// Frees the vector alone, which is enough for the number lists it is given. The string list from
// getSetting needs its elements freed first.
template <class T>
void dropVector(SimpleVector<T> *inVector) {
    delete inVector;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (folderName[0] == '\0') {
        prepareFolder();
    }
    // An input of exactly 65536 bytes still runs.
    if (inSize > (size_t)1 << 16) {
        return 0;
    }
    FILE *f = fopen(settingPath, "wb");
    // The getters open the file by name, so the bytes must be flushed by fclose before the first
    // of them runs. A short write aborts, since the getters would then see something other than
    // the input.
    if (f == NULL || fwrite(inData, 1, inSize, f) != inSize || fclose(f) != 0) {
        abort();
    }

    delete [] SettingsManager::getSettingContents("fuzzed");
    delete [] SettingsManager::getSettingContents("fuzzed", "default");
    SimpleVector<char *> *tokens = SettingsManager::getSetting("fuzzed");
    tokens->deallocateStringElements();
    delete tokens;
    delete [] SettingsManager::getStringSetting("fuzzed");
    delete [] SettingsManager::getStringSetting("fuzzed", "default");
    char found;
    SettingsManager::getIntSetting("fuzzed", &found);
    SettingsManager::getIntSetting("fuzzed", 7);
    SettingsManager::getFloatSetting("fuzzed", &found);
    SettingsManager::getFloatSetting("fuzzed", 0.5f);
    SettingsManager::getDoubleSetting("fuzzed", &found);
    SettingsManager::getDoubleSetting("fuzzed", 0.25);
    SettingsManager::getTimeSetting("fuzzed", 5);
    dropVector(SettingsManager::getIntSettingMulti("fuzzed"));
    dropVector(SettingsManager::getFloatSettingMulti("fuzzed"));
    dropVector(SettingsManager::getDoubleSettingMulti("fuzzed"));
    return 0;
}
