// What a server naming a crowd costs the main loop, with the people's cap raised to 10,000:
// one "FW" chaining 10,000 people into one line of followers and one "EX" on them (target:
// under 5 ms each), one "PU" of 10,000 new people (target: under 100 ms), one frame's people
// step and row composition with 10,000 people, all but 45 out of view, and the whole step of a
// logged-in page knowing 10,000 people (target: under 16 ms each). Each figure is CPU time,
// printed beside its target.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>

#include "bench/support/quietRun.h"
#include "gameSource/appFlow/gameState.h"
#include "gameSource/liveWorld/LivingLifePage.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/ScriptedWorldServer.h"
#include "tests/support/SilentLiveWorldSound.h"
#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "gameSource/liveWorld/draw/frameComposition.h"
#include "gameSource/liveWorld/messages/leadership.h"
#include "gameSource/liveWorld/people/peopleStep.h"
#include "tests/support/LiveWorldUnits.h"

namespace {

// The benchmarks work at three levels: the leadership and player update handlers called directly,
// the people step and row drawing with silent hooks, and a whole page driven through its login
// over a pipe. Each one sets up its crowd before the timed loop or with the timer paused. The
// first three and the page check that the crowd really took effect, while the drawing one reports
// how many people it drew per frame. The reporter looks up each target by the benchmark's function
// name.
const int kPeople = 10000;

// The cap is raised before the first insert so that it does not limit the crowd. Our own id is the
// last one, which is the top of the chain that chainMessage builds.
void addChainablePeople(GameObjects *ioPeople) {
    ioPeople->setMaxPeople(kPeople);
    for (int id = 1; id <= kPeople; id++) {
        LiveObject p;
        p.id = id;
        p.age = 20;
        ioPeople->insertByAge(std::move(p));
    }
    ioPeople->ourID = kPeople;
}

// Each person follows the next; the last (ours) follows nobody.
std::string chainMessage() {
    std::string m = "FW\n";
    // The loop stops one short, so the last line is "9999 10000 3" and person 10,000 gets no line
    // of their own.
    for (int id = 1; id < kPeople; id++) {
        m += std::to_string(id) + " " + std::to_string(id + 1) + " " + std::to_string(id % 17) +
             "\n";
    }
    return m;
}

void BM_FollowingChainsTenThousand(benchmark::State &inState) {
    GameObjects people;
    addChainablePeople(&people);
    Leadership leadership;
    std::string message = chainMessage();
    for (auto _ : inState) {
        leadership.handleFollowing(message.c_str(), &people);
    }
    // Person 1 is 9,999 links below the top, so finding 10,000 as their highest leader shows that
    // the whole chain was followed.
    if (people.getGameObject(1)->highestLeaderID != kPeople) {
        inState.SkipWithError("the chain does not reach the player");
    }
}

void BM_ExileInAChainOfTenThousand(benchmark::State &inState) {
    GameObjects people;
    addChainablePeople(&people);
    Leadership leadership;
    // The chain is built once outside the timed loop, so only the exile message is measured.
    leadership.handleFollowing(chainMessage().c_str(), &people);
    for (auto _ : inState) {
        leadership.handleExiled("EX\n5000 10000\n", &people);
    }
    // Person 1 stands 4,999 links below person 5,000, so this flag shows that the exile's effect
    // travelled down the chain.
    if (!people.getGameObject(1)->isDubious) {
        inState.SkipWithError("the exile did not reach the chain below");
    }
}

// Ids spread over 100 columns 40 cells apart and rows one cell apart: person 250 gets 50 * 40 =
// 2000 and 250 / 100 = 2.
std::string crowdUpdate() {
    std::string m = "PU";
    for (int id = 1; id <= kPeople; id++) {
        m += "\n" + std::to_string(id) + " 19 0 0 0 0 0 0 0 0 -1 0.5 0 0 " +
             std::to_string((id % 100) * 40) + " " + std::to_string(id / 100) + " " +
             std::to_string(20 + id % 40) + " 60 3.75 0;0;0;0;0;0 0 0 -1 0 1";
    }
    return m;
}

void BM_PlayerUpdateOfTenThousandNew(benchmark::State &inState) {
    LiveWorldUnits units;
    units.people.setMaxPeople(kPeople);
    std::string message = crowdUpdate();
    for (auto _ : inState) {
        // Emptying the list makes every person new again. Without it, each iteration after the
        // first would measure updates of known people. The timer is paused because the clearing is
        // not part of the message's cost.
        inState.PauseTiming();
        units.people.clearLiveObjects();
        inState.ResumeTiming();
        handlePlayerUpdate(units.context, message.c_str());
    }
    if (units.people.size() != kPeople) {
        inState.SkipWithError("not every person was kept");
    }
}

// Empty hooks keep sound, animation and message work out of the measured step. The label lookup
// returns NULL and leaves its two out parameters unset.
class QuietHooks : public PeopleStepHooks {
    public:
        void addNewAnim(LiveObject *, AnimType) override {}
        void addNewAnimDirect(LiveObject *, AnimType) override {}
        void addNewHeldAnimDirect(LiveObject *, AnimType) override {}
        void handleAnimSound(int, int, double, AnimType, int, int, doublePair) override {}
        void playSoundAtCell(SoundUsage, int, int) override {}
        void playPendingReceivedMessages(LiveObject *) override {}
        void continueWalk(LiveObject *, doublePair *) override {}
        const char *getTemporaryHomeLabelKey(int *, double *) override { return NULL; }
};

// Takes the place of real drawing: it counts the people handed to it and marks them as on screen,
// so the figure covers choosing and ordering the rows but not painting them.
class CountingRows : public WorldRowCalls {
    public:
        void drawMapCell(int, int, int, char, char) override {}
        ObjectAnimPack drawLiveObject(LiveObject *inObj, SimpleVector<LiveObject *> *,
                                      SimpleVector<doublePair> *) override {
            inObj->onScreen = true;
            drawn++;
            ObjectAnimPack p;
            p.inObjectID = -1;
            return p;
        }
        void drawObjectAnim(const ObjectAnimPack &) override {}
        long drawn = 0;
};

void noColor(float, float, float, float) {}
void noFade(float) {}
float fullFade() { return 1; }
void noToggle(bool) {}
void noSprite(SpriteHandle, doublePair, double, double, bool) {}

// The crowd stands 40 cells apart, 45 of them around the player at the view's centre.
void BM_FrameWithTenThousandMostlyOutOfView(benchmark::State &inState) {
    // Starting from the real calls keeps every entry filled, and the seven replaced below do no
    // graphics work.
    DrawStateCalls quiet = getRealDrawStateCalls();
    quiet.setDrawColor = noColor;
    quiet.setDrawFade = noFade;
    quiet.getTotalGlobalFade = fullFade;
    quiet.toggleMultiplicativeBlend = noToggle;
    quiet.toggleAdditiveTextureColoring = noToggle;
    quiet.toggleAdditiveBlend = noToggle;
    quiet.drawSprite = noSprite;
    setDrawStateCalls(&quiet);
    JenkinsRandomSource rand(7);
    MapWindow map(&rand);
    SlidingObjects sliding;
    GameObjects people;
    people.setMaxPeople(kPeople);
    for (int id = 1; id <= kPeople; id++) {
        LiveObject o;
        o.id = id;
        o.age = 20 + id % 40;
        o.lastSpeed = 3.75;
        // Ids 1 to 45 fill x from -7 to 7 and y from -3 to 0 around the view's centre: person 1 is
        // at (-6, -3) and person 45 at (-7, 0). The others start at x = 100, so person 46 is at
        // (1940, 0).
        bool near = id <= 45;
        o.xd = near ? id % 15 - 7 : 100 + (id % 100) * 40;
        o.yd = near ? id / 15 - 3 : id / 100;
        // The current position matches the cell in xd and yd, so nobody begins the run away from
        // it.
        o.currentPos = {(double)o.xd, (double)o.yd};
        people.insertByAge(std::move(o));
    }
    people.ourID = 1;
    QuietHooks hooks;
    CountingRows rows;
    PeopleStepFrame stepFrame = {1, false, false};
    SimpleVector<LiveObject *> speakers;
    SimpleVector<doublePair> speakersPos;
    long frames = 0;
    for (auto _ : inState) {
        stepPeople(&people, &hooks, stepFrame);
        FrameWindows w = computeFrameWindows({0, 0}, map);
        // Both lists are emptied together, one element from each, so that they stay paired. Left
        // alone, speakers from earlier frames could pile up and slow the later iterations.
        while (speakers.size() > 0) {
            speakers.deleteLastElement();
            speakersPos.deleteLastElement();
        }
        drawWorldRows(w, &map, &sliding, &people, &rows, NULL, false, &speakers, &speakersPos);
        frames++;
    }
    inState.counters["drawnPerFrame"] = frames > 0 ? (double)rows.drawn / frames : 0;
    // The replacement table is a local variable, so it is unset before the function returns.
    setDrawStateCalls(NULL);
}

// A page logged in over an in-memory connection, told of 10,000 people 40 cells apart; each
// iteration is one frame's step (the server sends nothing more).
void BM_PageStepKnowingTenThousand(benchmark::State &inState) {
    // The page reads and writes its settings in a folder of its own.
    std::filesystem::path home = std::filesystem::current_path();
    // mkdtemp writes the unique name over the X's, so this has to be a writable array and not a
    // string literal.
    char folder[] = "/tmp/hostileCrowdBenchXXXXXX";
    if (mkdtemp(folder) == NULL || chdir(folder) != 0) {
        inState.SkipWithError("no folder for the settings");
        return;
    }
    std::filesystem::create_directory("settings");
    // Written before the page is built. The crowd's ids run from 1 to 10,000 and include the
    // player's own, so this cap leaves one place spare.
    std::ofstream("settings/maxKnownPeople.ini") << kPeople + 1;
    FakeGameClock clock;
    setServerIP("127.0.0.1");
    setServerPort(8005);
    setUserEmail("a@b.c");
    setAccountKey("abcd-ef12");
    setUserTwinCode(NULL);
    getGameState()->userReconnect = false;
    getGameState()->frameRateFactor = 1;
    PipeWorldSocket pipe;
    SilentLiveWorldSound sound;
    {
        // The inner scope destroys the page before the account settings are cleared and its folder
        // is removed. The pipe and the sound are declared outside it because the page holds
        // pointers to them.
        LivingLifePage page(&pipe, &sound);
        // Time moves only here, by one 60 Hz frame before each step, so the run does not depend on
        // the real clock.
        auto frame = [&]() {
            clock.advance(1.0 / 60);
            page.base_step();
        };
        page.base_makeActive(true);
        page.base_step();
        pipe.toClient(buildSN(1, 10, "challenge42", 361));
        // 70 frames are about 1.17 seconds of game time, which pass before the server's acceptance
        // is sent.
        for (int f = 0; f < 70; f++) {
            frame();
        }
        pipe.toClient("ACCEPTED\n#");
        frame();
        // The player's surroundings and person 1 arrive and are stepped first, and the crowd
        // follows in a later message that names person 1 again.
        pipe.toClient(buildMapChunk(2, 2, 0, 0, "0 0 0 0 "));
        pipe.toClient("PU\n1 19 0 0 0 0 0 0 0 0 -1 0.5 0 0 0 0 20 60 3.75 0;0;0;0;0;0 0 0 -1 0 1"
                      "\n#FM#");
        frame();
        pipe.toClient(crowdUpdate() + "\n#FM#");
        // Five untimed frames take in the crowd message, so the timed loop measures a page that
        // already knows everyone.
        for (int f = 0; f < 5; f++) {
            frame();
        }
        if (page.getContext().people->size() < kPeople) {
            inState.SkipWithError("the page does not know the crowd");
        }
        for (auto _ : inState) {
            frame();
        }
    }
    setAccountKey(NULL);
    setServerIP(NULL);
    setUserEmail(NULL);
    // The process leaves the temporary folder before deleting it, and later relative paths resolve
    // from the starting folder again.
    std::filesystem::current_path(home);
    std::filesystem::remove_all(folder);
}

// Keys must equal the benchmark function names exactly. A name with no entry still gets its line,
// but with a target of 0.
const std::map<std::string, double> kTargetMs = {
    {"BM_PageStepKnowingTenThousand", 16},
    {"BM_FollowingChainsTenThousand", 5},
    {"BM_ExileInAChainOfTenThousand", 5},
    {"BM_PlayerUpdateOfTenThousandNew", 100},
    {"BM_FrameWithTenThousandMostlyOutOfView", 16}};

// The console table, then each benchmark's CPU time beside its target.
class TargetReporter : public benchmark::ConsoleReporter {
    public:
        TargetReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

        void ReportRuns(const std::vector<Run> &inRuns) override {
            for (const Run &r : inRuns) {
                // Converts from the benchmark's own unit to milliseconds: the multiplier is units
                // per second, so 4200 microseconds give 1000 * 4200 / 1000000 = 4.2.
                mMs[r.run_name.function_name] =
                    1000 * r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            }
            ConsoleReporter::ReportRuns(inRuns);
        }

        void Finalize() override {
            ConsoleReporter::Finalize();
            for (auto &t : mMs) {
                auto target = kTargetMs.find(t.first);
                char line[200];
                snprintf(line, sizeof(line), "%-40s %9.3f ms CPU (target: under %.0f ms)\n",
                         t.first.c_str(), t.second,
                         target == kTargetMs.end() ? 0.0 : target->second);
                GetOutputStream() << line;
            }
            GetOutputStream().flush();
        }

    private:
        std::map<std::string, double> mMs;
};

}  // namespace

BENCHMARK(BM_FollowingChainsTenThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExileInAChainOfTenThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerUpdateOfTenThousandNew)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithTenThousandMostlyOutOfView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageStepKnowingTenThousand)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    // The handlers print a line for each person; those lines go to /dev/null.
    std::ofstream table;
    // Done before any benchmark runs. The report is given the separate table stream, so the
    // handlers' output cannot mix with it.
    if (!quietRun::sendStdoutToNull(table)) {
        return 1;
    }
    TargetReporter reporter;
    quietRun::runReportingTo(reporter, table);
    return 0;
}
