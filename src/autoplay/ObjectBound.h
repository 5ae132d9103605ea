#pragma once
// The gameplay scene's objects bounded from level to level, by two counts that stay flat for a
// sound game and grow with a leak of even one object a level:
//
//   - the objects kept across scene loads (roots marked to survive loads, with their children), at
//     their fewest over the last two levels. Besides the layer's own objects and the sound manager
//     they hold short-lived ones (an ad request's time-out, a ping probe, a one-shot sound), which
//     come and go within a level or two; an object left behind every level raises the fewest for
//     good. The fewest over two levels may never be above the fewest over any two levels before.
//   - the scene's own objects at the first merge-phase frame after each load of the gameplay scene
//     (the board is up, nothing has been bought or merged yet), less the bullets standing on the
//     board, which are what the saved board holds. What is left is the scene as its layout builds it
//     (the board's cells, the track, the panels): per board size it varies only with the track's
//     random boosters, so it may not exceed the fewest seen for that board size by more than a slack.
//
// One bound per launch of the app: a relaunch (Relaunched) starts it again.

#include <map>
#include <optional>
#include <string>

namespace Engine {
class Runtime;
}

namespace Autoplay {

class ObjectBound {
public:
    // How far the scene's own objects at the first merge-phase frame may lie above the fewest seen
    // for the same board size: over 750 levels it spread over 11 … 23 per board size (the track's
    // boosters and sections, the panels), and a leak of a few objects a load still shows within ten.
    static constexpr int kSceneSlack = 40;

    // After every frame with the gameplay scene active.
    void Frame(const Engine::Runtime& runtime);
    // Whether the gameplay scene has been loaded again since its board was last measured.
    bool BoardDue(const Engine::Runtime& runtime) const;
    // At the first merge-phase frame after a load of the gameplay scene, with the bullets standing
    // on the board as objects under `bulletsHolder` and the board `boardCells` cells large. A breach
    // is returned as what to report.
    std::optional<std::string> BoardUp(const Engine::Runtime& runtime, int level, const std::string& bulletsHolder,
                                       int boardCells);
    // When a level has ended: a breach of the kept objects' bound, as what to report.
    std::optional<std::string> LevelDone(int level);
    // The app was closed and opened again: every count starts again.
    void Relaunched() { *this = ObjectBound(); }

    // The numbers, as last measured (for the progress lines): -1 before the first.
    int keptFewest() const { return windowFewest_; }
    int sceneOwn() const { return lastSceneOwn_; }

    // Objects whose root is kept across scene loads; and the objects of the subtree at `path`.
    static int KeptObjects(const Engine::Runtime& runtime);
    static int SubtreeObjects(const Engine::Runtime& runtime, const std::string& path);

private:
    int levelFewest_ = -1;     // the fewest kept objects over the level being played
    int previousFewest_ = -1;  // … over the level before it
    int windowFewest_ = -1;    // … over the last two levels, at the end of the last level
    int lowestWindow_ = -1;    // the lowest of those over any two levels before
    std::map<int, int> sceneFewest_;  // per board size: the fewest scene objects of its own
    int lastSceneOwn_ = -1;
    int measuredLoad_ = -1;  // the scene load whose board was measured last
};

}  // namespace Autoplay
