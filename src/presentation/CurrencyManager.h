#pragma once
// The player's coins: kept in the persistent preferences, shown on the coin counter, and every
// visible change animated (a burst of coins flying to the icon while the counter counts).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Random.h"

namespace Engine {
class Inspector;
class Text;
}  // namespace Engine

// One currency, set in the editor.
struct Currency {
    int id = 0;
    std::string name;
    int32_t intialAmount = 0;
    Engine::Ref<Engine::GameObject> animation;  // its children are the coin pictures

    int32_t Amount() const;
    void SetAmount(int32_t value) const;
};

// Its fields by name (`CurrencyManager.currencies[0].name`), and the saved amount as "Amount".
void InspectFields(Currency& currency, Engine::Inspector& in);

class CurrencyManager : public Engine::MonoBehaviour {
public:
    // The player's coins: the name of their currency record, which is also their preferences key.
    static constexpr const char* kGold = "Gold";

    static inline Engine::Ref<CurrencyManager> instance;

    std::optional<Engine::Rng> random;
    std::map<std::string, int, std::less<>> currenciesHashID;
    int32_t burstRadius = 60;
    std::vector<Currency> currencies;
    Engine::Ref<Engine::Transform> goldIcon;
    Engine::Ref<Engine::Text> goldCountText;

    int CurrencyID(std::string_view name) const;
    int32_t GetCurrencyAmount(std::string_view name) const;
    void AddCurrencyAmount(std::string_view name, int32_t amount);
    void ResetCurrencyAmount(std::string_view name);
    void ResetGold();
    void AddGold(int32_t amount, Engine::Vector3 position, bool animate);
    void DeductGold(int32_t amount, bool animate);
    Engine::Transform* GetCurrencyAnimationPrefab(std::string_view name) const;
    void BurstAnimation(std::string_view currency, Engine::Vector3 origin);
    void TransferAnimation(std::string_view currency, Engine::Vector3 origin, Engine::Vector3 target);
    Engine::Vector3 GetRandom2DPositionInRadius(int32_t radius);
    void ResetChildObject(Engine::GameObject* child);
    Engine::Routine BurstThenTransfer_Animaion(int32_t amount, int32_t initial, Engine::Vector3 origin);
    Engine::Routine TextAnimation(int32_t change, int32_t initial, Engine::Ref<Engine::Text> text, float delay);
    void AddToBuffer(int32_t valueToAdd, int32_t initialValue, Engine::Text* text);

    void Inspect(Engine::Inspector& in) override;

protected:
    void Awake() override;

private:
    int runningGoldCounts_ = 0;  // counts running on the coin counter
};
