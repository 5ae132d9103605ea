/*
 * Polls the network from Update, but only once start-up has raised the SDKManager's
 * StartCheckingInternetConnection flag. While offline, Update reaches Check no more often than
 * TimeCheckAterTime allows, and DialogueIsOpened keeps a second dialog from being stacked on the
 * first. The OK action clears DialogueIsOpened, which lets Check open the dialog again.
 */
#include "mediation/InternetChecker.h"

#include "mediation/SDKManager.h"
#include "platform/android/AndroidBridge.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Time.h"

namespace QuorvelMediation {

using namespace Engine;

namespace {

bool Reachable() { return Android::Current().InternetReachability() != Android::NetworkReachability::NotReachable; }

}  // namespace

void InternetChecker::Start() {
    if (SDKManager* sdk = SDKManager::Instance.Get()) sdk->StartCheckingInternetConnection = false;
    LastCheckedTime = Time::time();
    DialogueIsOpened = false;
}

void InternetChecker::Update() {
    SDKManager* sdk = SDKManager::Instance.Get();
    if (!sdk || !sdk->StartCheckingInternetConnection || !sdk->InternetDialogue || Reachable()) return;
    float now = Time::time();
    // With 5 s set and a last check at 12, a frame at 15 returns and one at 17 checks; a last time
    // of 0 checks at once.
    if (LastCheckedTime != 0.f && now - LastCheckedTime < TimeCheckAterTime) return;
    Check();
    LastCheckedTime = now;
}

void InternetChecker::Check() {
    if (Reachable() || DialogueIsOpened) return;
    SDKManager::Instance->ShowDialog([this] { OnInternetOkButtonClicked(); });
    DialogueIsOpened = true;
}

void InternetChecker::OnInternetOkButtonClicked() {
    if (SDKManager* sdk = SDKManager::Instance.Get()) sdk->OpenInternetSettings();
    DialogueIsOpened = false;
}

void InternetChecker::Inspect(Inspector& in) {
    in.Field("TimeCheckAterTime", TimeCheckAterTime);
    in.Field("LastCheckedTime", LastCheckedTime);
    in.Property("DialogueIsOpened", [this] { return DialogueIsOpened.load(); });
    in.Operation("OnInternetOkButtonClicked", [this] { OnInternetOkButtonClicked(); });
}

}  // namespace QuorvelMediation
