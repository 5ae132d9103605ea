#include "presentation/CurrencyManager.h"

#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/engine/AppStatics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/tween/Tween.h"
#include "platform/engine/ui/Text.h"

using namespace Engine;

static const Engine::AppStatics::Reset kResetStatics{[] { CurrencyManager::instance = nullptr; }};

namespace {

// Coins are 32-bit in the preferences; a sum past the range would be undefined behaviour here, so
// it stops at the bound instead.
int32_t ClampToInt32(int64_t value) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value < lo ? lo : (value > hi ? hi : value));
}

// Drawn from the runtime's generator, so a run replays the same coin bursts for a seed.
Rng SeededFrom(Rng& source) {
    const uint64_t high = source.Next();
    return Rng((high << 32) | source.Next());
}

void PutCoinToRest(Transform* coin) {
    coin->gameObject()->SetActive(false);
    coin->localScale = Vector3::One();
    coin->localPosition = Vector3::Zero();
}

}  // namespace

// ---------------------------------------------------------------- Currency

int32_t Currency::Amount() const { return PlayerPrefs::GetInt(name, intialAmount); }

void Currency::SetAmount(int32_t value) const { PlayerPrefs::SetInt(name, value); }

// ---------------------------------------------------------------- waking

void CurrencyManager::Awake() {
    if (!instance) {
        instance = this;
        if (!random) random = SeededFrom(gameObject()->runtime().random);
        currenciesHashID.clear();
        for (std::size_t i = 0; i < currencies.size(); ++i)
            if (!currenciesHashID.emplace(currencies[i].name, static_cast<int>(i)).second)
                Debug::LogWarning("Currency with name '" + currencies[i].name +
                                  "' is listed twice; the first record is the one used.");
    }
    // A copy that did not register has no lookup of its own; the registered manager knows the records.
    CurrencyManager* registered = instance.Get();
    const int id = registered->CurrencyID(kGold);
    if (id >= 0)
        if (Text* counter = goldCountText.Get())
            counter->text = std::to_string(registered->currencies[static_cast<std::size_t>(id)].Amount());
}

// ---------------------------------------------------------------- amounts

int CurrencyManager::CurrencyID(std::string_view name) const {
    auto it = currenciesHashID.find(name);
    // A record removed after waking leaves a stale index; it counts as missing rather than reading
    // past the array.
    if (it != currenciesHashID.end() && it->second >= 0 && static_cast<std::size_t>(it->second) < currencies.size())
        return it->second;
    Debug::LogError("Currency with name '" + std::string(name) + "' does not exist!");
    Debug::LogError("Hint: Compare names in code and the array in inspector");
    return -1;
}

int32_t CurrencyManager::GetCurrencyAmount(std::string_view name) const {
    const int id = CurrencyID(name);
    if (id < 0) return 0;
    return currencies[static_cast<std::size_t>(id)].Amount();
}

void CurrencyManager::AddCurrencyAmount(std::string_view name, int32_t amount) {
    const int id = CurrencyID(name);
    if (id < 0) return;
    const Currency& currency = currencies[static_cast<std::size_t>(id)];
    currency.SetAmount(ClampToInt32(int64_t{currency.Amount()} + amount));
}

void CurrencyManager::ResetCurrencyAmount(std::string_view name) {
    const int id = CurrencyID(name);
    if (id < 0) return;
    const Currency& currency = currencies[static_cast<std::size_t>(id)];
    currency.SetAmount(currency.intialAmount);
}

void CurrencyManager::ResetGold() {
    const int id = CurrencyID(kGold);
    if (id < 0) return;
    ResetCurrencyAmount(kGold);
    // The counter showed the amount before the reset since waking; left alone it would show coins
    // the player no longer has until the next change.
    if (Text* counter = goldCountText.Get())
        counter->text = std::to_string(currencies[static_cast<std::size_t>(id)].Amount());
}

void CurrencyManager::AddGold(int32_t amount, Vector3 position, bool animate) {
    const int id = CurrencyID(kGold);
    if (id < 0) return;
    const Currency& gold = currencies[static_cast<std::size_t>(id)];
    const int32_t initial = gold.Amount();
    // Saved before any animation starts: the routines only ever change what the counter shows.
    const int32_t updated = ClampToInt32(int64_t{initial} + amount);
    gold.SetAmount(updated);
    if (animate)
        StartCoroutine(BurstThenTransfer_Animaion(amount, initial, position));
    else if (Text* counter = goldCountText.Get())
        counter->text = std::to_string(updated);
}

void CurrencyManager::DeductGold(int32_t amount, bool animate) {
    const int id = CurrencyID(kGold);
    if (id < 0) return;
    const Currency& gold = currencies[static_cast<std::size_t>(id)];
    const int32_t initial = gold.Amount();
    // No floor at 0: the spawn button checks the price before it charges.
    const int32_t updated = ClampToInt32(int64_t{initial} - amount);
    gold.SetAmount(updated);
    if (animate)
        StartCoroutine(TextAnimation(ClampToInt32(-int64_t{amount}), initial, goldCountText, 0.f));
    else if (Text* counter = goldCountText.Get())
        counter->text = std::to_string(updated);
}

// ---------------------------------------------------------------- coin animation

Transform* CurrencyManager::GetCurrencyAnimationPrefab(std::string_view name) const {
    const int id = CurrencyID(name);
    if (id < 0) return nullptr;
    GameObject* container = currencies[static_cast<std::size_t>(id)].animation.Get();
    return container ? container->transform() : nullptr;
}

void CurrencyManager::BurstAnimation(std::string_view currency, Vector3 origin) {
    Transform* container = GetCurrencyAnimationPrefab(currency);
    if (!container) return;
    container->SetPosition(origin);
    const std::vector<Transform*> coins = container->children();
    for (Transform* coin : coins) {
        // A coin still flying from an earlier reward is taken over rather than pulled two ways.
        Tweens::Kill(coin->gameObject());
        coin->gameObject()->SetActive(true);
        Tweens::LocalMove(coin, GetRandom2DPositionInRadius(burstRadius), 0.5f);
    }
}

void CurrencyManager::TransferAnimation(std::string_view currency, Vector3 origin, Vector3 target) {
    Transform* container = GetCurrencyAnimationPrefab(currency);
    if (!container) return;
    container->SetPosition(origin);
    const std::vector<Transform*> coins = container->children();
    for (std::size_t i = 0; i < coins.size(); ++i) {
        Transform* coin = coins[i];
        Tweens::Kill(coin->gameObject());
        coin->gameObject()->SetActive(true);
        Ref<GameObject> coinObject = coin->gameObject();
        Ref<CurrencyManager> self = this;
        Tweens::Move(coin, target, 0.25f)
            .SetDelay(static_cast<float>(i) * 0.05f)
            .SetEase(Ease::Linear)
            .OnComplete([self, coinObject] {
                if (self && coinObject) self->ResetChildObject(coinObject.Get());
            });
    }
}

Vector3 CurrencyManager::GetRandom2DPositionInRadius(int32_t radius) {
    // Only a manager that never woke has no generator yet; it still draws from the run's sequence.
    if (!random) random = SeededFrom(Runtime::Current().random);
    const int32_t x = random->Range(-radius, radius);
    const int32_t y = random->Range(-radius, radius);
    return {static_cast<float>(x), static_cast<float>(y), 0.f};
}

void CurrencyManager::ResetChildObject(GameObject* child) {
    if (child) PutCoinToRest(child->transform());
}

Routine CurrencyManager::BurstThenTransfer_Animaion(int32_t amount, int32_t initial, Vector3 origin) {
    BurstAnimation(kGold, origin);
    StartCoroutine(TextAnimation(amount, initial, goldCountText, 0.8f));
    co_await WaitForSeconds(0.52f);
    if (Transform* icon = goldIcon.Get()) {
        TransferAnimation(kGold, origin, icon->position());
    } else if (Transform* container = GetCurrencyAnimationPrefab(kGold)) {
        // Nowhere to fly to: the coins go back to rest instead of hanging over the screen.
        const std::vector<Transform*> coins = container->children();
        for (Transform* coin : coins) {
            Tweens::Kill(coin->gameObject());
            PutCoinToRest(coin);
        }
    }
}

Routine CurrencyManager::TextAnimation(int32_t change, int32_t initial, Ref<Text> text, float delay) {
    int64_t step = 1, remainder = 0;
    int64_t steps = std::llabs(int64_t{change});
    if (steps >= 1000) {
        step = 50;
        remainder = steps % 50;
        steps /= 50;
    } else if (steps >= 100) {
        step = 5;
        remainder = steps % 5;
        steps /= 5;
    }
    if (change < 0) {
        step = -step;
        remainder = -remainder;
    }
    // Counts that overlap on the coin counter (a reward counting up while a purchase counts down)
    // each end on their own last value, which is stale once the other has run. The last one to end
    // therefore shows the saved amount, which is what a lone count ends on anyway.
    const bool goldCounter = text && text.Get() == goldCountText.Get();
    struct Running {
        int& count;
        explicit Running(int& c) : count(c) { ++count; }
        ~Running() { --count; }
    };
    std::optional<Running> running;
    if (goldCounter && steps > 0) running.emplace(runningGoldCounts_);
    co_await WaitForSeconds(delay);
    int64_t value = int64_t{initial} + remainder;
    for (int64_t i = 0; i < steps; ++i) {
        co_await WaitForEndOfFrame();
        Text* label = text.Get();
        if (!label) co_return;
        value += step;
        label->text = std::to_string(value);
    }
    if (running && runningGoldCounts_ == 1 && text) text->text = std::to_string(GetCurrencyAmount(kGold));
}

void CurrencyManager::AddToBuffer(int32_t valueToAdd, int32_t initialValue, Text* text) {
    StartCoroutine(TextAnimation(valueToAdd, initialValue, text, 1.5f));
}

// ---------------------------------------------------------------- inspection

void InspectFields(Currency& currency, Inspector& in) {
    in.Field("id", currency.id);
    in.Field("name", currency.name);
    in.Field("intialAmount", currency.intialAmount);
    in.Field("animation", currency.animation);
    in.Property("Amount", [&currency] { return currency.Amount(); });
}

void CurrencyManager::Inspect(Inspector& in) {
    in.Property("instance", [] { return instance; });
    in.Field("burstRadius", burstRadius);
    in.Field("currencies", currencies);
    in.Field("goldIcon", goldIcon);
    in.Field("goldCountText", goldCountText);
    in.Operation("ResetGold", [this] { ResetGold(); });
    // The driver passes a whole number only: these change the coins without the coin animation.
    in.Operation("AddGold", [this](int amount) { AddGold(amount, Vector3::Zero(), false); });
    in.Operation("DeductGold", [this](int amount) { DeductGold(amount, false); });
}
