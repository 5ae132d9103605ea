#pragma once
// A sound as the game refers to it: a name and a length. The headless host needs nothing more; the
// desktop host finds the samples by the name.

#include <memory>
#include <string>

#include "platform/engine/Inspector.h"

namespace Engine {

struct AudioClip {
    std::string name;
    float length = 0.f;  // seconds

    static std::shared_ptr<const AudioClip> Make(std::string name, float length) {
        return std::make_shared<const AudioClip>(AudioClip{std::move(name), length});
    }
};

// A clip field reads as its name and length (`SoundManager.gold.length`).
inline void InspectFields(const AudioClip& clip, Inspector& in) {
    in.Property("name", [&clip] { return clip.name; });
    in.Property("length", [&clip] { return clip.length; });
}

}  // namespace Engine
