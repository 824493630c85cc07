/*
 * Checks how numbers are turned into words, both rounded to significant figures and as a plain
 * small number with a unit. The translations are set up to put brackets around each word, so an
 * expected string shows which parts come from the translation table and which spaces and hyphens
 * the joining adds.
 */
#include "gameSource/liveWorld/messages/numberWords.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/gameSource/liveWorld/messages/bracketTranslations.h"

namespace {

class NumberWords : public ::testing::Test {
    protected:
        NumberWords() {
            useBracketTranslations({"zero", "one", "two", "three", "four", "five", "six",
                                    "seven", "eight", "nine", "ten", "eleven", "twelve",
                                    "thirteen", "fourteen", "fifteen", "sixteen", "seventeen",
                                    "eighteen", "nineteen", "twenty", "thirty", "forty",
                                    "fifty", "sixty", "seventy", "eighty", "ninety", "and",
                                    "hundred", "thousand", "million", "billion"});
        }

        // Takes over the buffer, which must come from new[] and not be null. The returned string
        // is a copy made before the buffer is freed.
        static std::string take(char *inText) {
            std::unique_ptr<char[]> owned(inText);
            return owned.get();
        }
};

TEST_F(NumberWords, SpokenNumbersRoundHalfUpAndJoinAsStated) {
    struct Case {
        unsigned int number;
        int sigFigs;
        const char *words;
    };
    // Rounding comes first: 342 to two figures is 340, and 1250 goes up to 1300. Four-digit
    // results ending in two zeros are then read in hundreds, as with 1200 and 2500, but 9960
    // becomes 10000 and is read in thousands. The largest 32-bit value rounds to 4300000000, which
    // no longer fits 32 bits, so the rounding needs a wider type.
    const Case cases[] = {
        {0, 2, "[zero]"},
        {7, 2, "[seven]"},
        {20, 2, "[twenty]"},
        {21, 2, "[twenty]-[one]"},
        {40, 2, "[forty]"},
        {342, 2, "[three] [hundred][and] [forty]"},
        {1234, 2, "[twelve] [hundred]"},
        {1250, 2, "[thirteen] [hundred]"},
        {2005, 4, "[two] [thousand][and] [five]"},
        {9960, 2, "[ten] [thousand]"},
        {2500, 2, "[twenty]-[five] [hundred]"},
        {12345, 5, "[twelve] [thousand] [three] [hundred][and] [forty]-[five]"},
        {1000000, 2, "[one] [million]"},
        {4294967295u, 2, "[four] [billion] [three] [hundred] [million]"},
        {4294967295u, 10,
         "[four] [billion] [two] [hundred][and] [ninety]-[four] [million] [nine] [hundred]"
         "[and] [sixty]-[seven] [thousand] [two] [hundred][and] [ninety]-[five]"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(take(getSpokenNumber(c.number, c.sigFigs)), c.words) << c.number;
    }
}

TEST_F(NumberWords, SmallNumbersTakeUnitsAndPadding) {
    // No rounding here, so the 2 of 342 stays.
    EXPECT_EQ(take(getSmallNumberString(342, "", "")), "[three] [hundred][and] [forty]-[two]");
    EXPECT_EQ(take(getSmallNumberString(300, "", "")), "[three] [hundred]");
    EXPECT_EQ(take(getSmallNumberString(5, "meters", "!")), "[five] meters!");
    // Zero gives empty text, where getSpokenNumber says the word.
    EXPECT_EQ(take(getSmallNumberString(0, "", "")), "");
}

TEST_F(NumberWords, IdentityTranslationReadsAsEnglish) {
    // Without entries a key stands for itself, so the words come out without brackets.
    TranslationManager::setLanguageData("", true);
    EXPECT_EQ(take(getSpokenNumber(342, 2)), "three hundredand forty");
}

}  // namespace
