#pragma once
// The merge phase's objects plus a small carrier and a row of guns, built the way the gameplay
// scene wires them but without the track, and stand-ins for the track's things the carrier touches.

#include <cstdint>
#include <string>
#include <vector>

#include "grid/GridFixture.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "run/CloneBooster.h"
#include "run/FireRateBooster.h"
#include "run/Gun.h"
#include "run/GunsHolder.h"
#include "run/InputManager.h"
#include "run/Player.h"
#include "run/PlayerMovement.h"
#include "run/SizeUpBooster.h"
#include "run/interfaces/ICauseTrigger.h"
#include "run/interfaces/IChangePhysical.h"
#include "run/interfaces/IChangeStats.h"
#include "run/interfaces/ITakeDamage.h"

namespace RunTest {

using namespace Engine;
using namespace Tesslin;

// What the carrier can tell of a brick or a hexagon.
class StandInObstacle : public MonoBehaviour, public Interfaces::ITakeDamage {
public:
    int32_t hp = 10;
    int32_t HP() const override { return hp; }
    bool IsBrick() const override { return false; }
    void TakeDamage(int32_t hitValue) override { hp -= hitValue; }
};

// A booster that changes what the guns are, but is not a clone booster.
class StandInPhysicalBooster : public MonoBehaviour, public Interfaces::IChangePhysical {
public:
    int32_t Value() const override { return 4; }
    void Disable() override { gameObject()->SetActive(false); }
};

class CarrierTest : public GridTest::GridTest {
protected:
    static constexpr float kStep = 0.02f;
    static constexpr int kGuns = 5;
    static constexpr float kLane = 0.7f;

    void SetUp() override {
        GridTest::SetUp();
        extend = [this] {
            if (before) before();
            BuildCarrier();
            if (after) after();
        };
    }

    void BuildCarrier() {
        GameObject* carrier = GameObject::Create("Carrier");
        input = carrier->AddComponent<InputManager>();
        movement = carrier->AddComponent<PlayerMovement>();
        player = carrier->AddComponent<Player>();
        auto* box = carrier->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {0.6f, 0.6f, 0.6f};
        carrier->AddComponent<Rigidbody>()->isKinematic = true;
        movement->transformToMove = carrier;
        input->player = movement;

        GameObject* holderObject = GameObject::Create("GunsHolder");
        holderObject->transform()->localPosition = {0.f, 0.f, gunsZ};
        guns = holderObject->AddComponent<GunsHolder>();
        guns->bulletsGrid = board.grid;
        guns->playerMovement = movement;
        guns->gunSettings = settings;
        for (int i = 0; i < kGuns; ++i) {
            GameObject* gunObject = GameObject::Create("Gun " + std::to_string(i), holderObject->transform());
            gunObject->transform()->localPosition = {kLane * static_cast<float>(i - kGuns / 2), 0.f, 0.f};
            auto* gun = gunObject->AddComponent<Gun>();
            auto* gunBox = gunObject->AddComponent<BoxCollider>();
            gunBox->isTrigger = true;
            gunBox->size = {0.5f, 0.6f, 0.3f};
            gun->m_collider = gunBox;
            gun->gunHolder = guns;
            GameObject* muzzle = GameObject::Create("FirePoint", gunObject->transform());
            muzzle->transform()->localPosition = {0.f, 0.3f, 0.4f};
            gun->firePoint = muzzle;
            GameObject* particle = GameObject::Create("GunSelectParticle", gunObject->transform());
            particle->SetActive(false);
            gun->gunSelectParticle = particle;
            guns->guns.emplace_back(gun);
            gunList.push_back(gun);
        }
        player->gunsHolder = guns;
        game->player = player;
        game->gunsHolder = guns;
        game->playerMovement = movement;
    }

public:
    // Reached by the tables of cases as well as by the tests themselves.
    using GridTest::GridTest::board;
    using GridTest::GridTest::game;

    // A stand-in of the track's things with a solid box, as the track has them.
    template <typename T>
    T* Place(const std::string& name, Vector3 at) {
        GameObject* object = GameObject::Create(name);
        object->transform()->localPosition = at;
        object->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        return object->AddComponent<T>();
    }

    std::vector<GunSettings> settings = {{1, 5.f, 0.6f, "Damage", "", nullptr, "gun_1"},
                                         {2, 6.f, 0.5f, "Damage", "", nullptr, "gun_2"},
                                         {3, 7.f, 0.4f, "Damage", "", nullptr, "gun_3"},
                                         {4, 8.f, 0.3f, "Damage", "", nullptr, "gun_4"}};
    float gunsZ = 10.f;
    std::function<void()> before, after;
    InputManager* input = nullptr;
    PlayerMovement* movement = nullptr;
    Player* player = nullptr;
    GunsHolder* guns = nullptr;
    std::vector<Gun*> gunList;
};

}  // namespace RunTest
