#pragma once
// The device's haptics library: short patterns played by the taptic engine or its Android equivalent.
// The game only asks for a soft impact; the host installs the real backend, and until it does a
// counting simulator stands in, so game code can always call Haptics::Current().

namespace Engine {

enum class HapticPattern { SoftImpact, LightImpact, MediumImpact, HeavyImpact, RigidImpact, Selection };

struct HapticRequest {
    HapticPattern pattern = HapticPattern::SoftImpact;
    // On a device without haptic support, a plain vibration instead of nothing.
    bool vibrateWithoutHaptics = false;
    // Also rumble connected game controllers.
    bool rumbleControllers = false;
    int controller = -1;  // which controller, or -1 for all of them
};

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Play(const HapticRequest& request) = 0;

    // A short, light tap with no plain vibration in its place, rumbling every connected controller too.
    void SoftImpact() { Play({HapticPattern::SoftImpact, false, true, -1}); }

    // The installed backend, or the counting simulator when none is installed.
    static Haptics& Current();
    // Replaces the services table's entry (for tests of one piece; the host installs whole tables).
    // Not owned; nullptr puts the simulator back. Returns the one installed before.
    static Haptics* Install(Haptics* haptics);
};

}  // namespace Engine
