#pragma once
// The gameplay scene's objects bounded from level to level, by two counts that stay flat for a
// sound game and grow with a leak of even one object a level:
//
//   - the objects kept across scene loads (roots marked to survive loads, with their children) that
//     have been there at the end of each of the last three levels, so through two whole levels.
//     Besides the layer's own objects and the sound manager, kept objects include short-lived ones
//     (an ad request's time-out of eight seconds of game time, a ping probe, a one-shot sound), which
//     come one after another but none lives through two levels; an object left behind a level stays
//     for good. After the third level of a launch this count may never be above its lowest.
//   - the scene's own objects at the first frame after each load of the gameplay scene with its board up
//     (the board is up, nothing has been bought or merged yet), less the bullets standing on the
//     board, which are what the saved board holds. What is left is the scene as its layout builds it
//     (the board's cells, the track, the panels): per board size it varies only with the track's
//     random boosters, so it may not exceed the fewest seen for that board size by more than a slack.
//
// One bound per launch of the app: a relaunch (Relaunched) starts it again.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace Engine {
class Runtime;
}  // namespace Engine

namespace Autoplay {

class ObjectBound {
public:
    // How far the scene's own objects at that frame may lie above the fewest seen
    // for the same board size: over 750 levels it spread over 11 … 23 per board size (the track's
    // boosters and sections, the panels), and a leak of a few objects a load still shows within ten.
    static constexpr int kSceneSlack = 40;

    // Whether the gameplay scene has been loaded again since its board was last measured.
    bool BoardDue(const Engine::Runtime& runtime) const;
    // At the first frame after a load of the gameplay scene with its board up, with the bullets standing
    // on the board as objects under `bulletsHolder` and the board `boardCells` cells large (0 or
    // less: not measured, the load is only marked as seen). A breach
    // is returned as what to report.
    std::optional<std::string> BoardUp(const Engine::Runtime& runtime, int level, const std::string& bulletsHolder,
                                       int boardCells);
    // When a level has ended: a breach of the kept objects' bound, as what to report.
    std::optional<std::string> LevelDone(const Engine::Runtime& runtime, int level);
    // The app was closed and opened again: every count starts again.
    void Relaunched() { *this = ObjectBound(); }

    // The numbers, as last measured (for the progress lines): -1 before the first.
    int keptSettled() const { return settled_; }
    int sceneOwn() const { return lastSceneOwn_; }

    // Objects whose root is kept across scene loads; and the objects of the subtree at `path`.
    static int KeptObjects(const Engine::Runtime& runtime);
    static constexpr int kLevelEnds = 3;  // level ends a kept object must have been there at
    static int SubtreeObjects(const Engine::Runtime& runtime, const std::string& path);

private:
    struct Kept {
        Engine::Ref<Engine::GameObject> object;  // a kept object, known again only while it lives
        int ends = 0;                            // level ends in a row it has been there at
    };
    std::vector<Kept> kept_;  // the kept objects at the last level's end
    int levelEnds_ = 0;       // level ends seen in this launch
    int settled_ = -1;        // kept objects there at the last kLevelEnds level ends
    int lowestSettled_ = -1;
    std::map<int, int> sceneFewest_;  // per board size: the fewest scene objects of its own
    int lastSceneOwn_ = -1;
    int measuredLoad_ = -1;  // the scene load whose board was measured last
};

}  // namespace Autoplay
